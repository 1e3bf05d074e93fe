#pragma once
// The engine's questions about access, answered from the [Access] text
// settings as they are at the moment of asking, so that a change (also one
// handed over by a later copy) holds from the next connection or login on.
#include "ftp/access.h"
#include "settings/text_settings.h"

namespace app {

class AccessPolicy : public ftp::TAccessControl {
 public:
  explicit AccessPolicy(const settings::GuardedTextSettings& settings) : settings_(settings) {}

  bool AddressAllowed(const std::string& address) override;
  ftp::TPasswordNeed PasswordNeed() override;
  bool PasswordRight(const std::string& password) override;

 private:
  settings::AccessSettings Access() const { return settings_.Get().Access; }

  const settings::GuardedTextSettings& settings_;
};

}  // namespace app
