#pragma once
// The access box of the Options page: who needs the password (nobody, to
// change files, for everything), the password typed twice, and "only my
// local network". The password is stored only as its hash and never shown:
// a stored one reads as "set". Without TLS the box warns that the password
// crosses the network in clear and offers to turn encryption on; with TLS
// on but not required, it offers to require it.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>

#include "gui/window/box_problem.h"
#include "settings/access_settings.h"

namespace gui {

class TlsBox;

class AccessBox : public QGroupBox {
 public:
  // tls: the encryption box of the same page, which the offers switch.
  explicit AccessBox(TlsBox& tls, QWidget* parent = nullptr);

  void ApplyTexts();
  void ShowSettings(const settings::AccessSettings& access);

  using Problem = BoxProblem;
  // The values of the boxes, a new password as its hash; nothing when the
  // two entries differ or a needed password is missing, which problem names.
  std::optional<settings::AccessSettings> Read(Problem& problem) const;

  QLabel* const lPasswordFor;
  QComboBox* const cbPasswordFor;
  QLabel* const lPassword;
  QLineEdit* const ePassword;
  QLabel* const lPasswordAgain;
  QLineEdit* const ePasswordAgain;
  QCheckBox* const cbLocalOnly;
  QLabel* const lInClear;
  QPushButton* const bEncryption;  // turns TLS on, or requires it

 private:
  void UpdateWarning();
  bool PasswordInUse() const;

  TlsBox& tls_;
  settings::AccessSettings shown_;  // what ShowSettings gave: the stored hash stays unless replaced
};

}  // namespace gui
