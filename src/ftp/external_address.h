#pragma once
// The address PASV announces to peers outside the local networks, looked up
// away from the sessions: a host name is resolved when it is set and again
// every so often in the background, so PASV only reads the last answer.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace ftp {

class TExternalAddress {
 public:
  static constexpr std::chrono::minutes kRefresh{5};

  TExternalAddress();
  // Stops looking up; never waits for a lookup that is under way.
  ~TExternalAddress();
  TExternalAddress(const TExternalAddress&) = delete;
  TExternalAddress& operator=(const TExternalAddress&) = delete;

  // An IPv4 address takes effect at once; a host name once it has resolved
  // (until then Get has nothing; a later failed lookup keeps the last
  // answer). "" clears it.
  void Set(const std::string& host, std::chrono::milliseconds refresh = kRefresh);
  // The last IPv4 address the setting resolved to. Any thread, never waits
  // for the network.
  std::optional<std::string> Get() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;  // the lookup thread holds it too
};

}  // namespace ftp
