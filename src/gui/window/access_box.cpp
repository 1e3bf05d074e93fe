/*
 * Edits the access settings and warns while a password could travel unencrypted. ShowSettings
 * keeps a copy of the stored settings in shown_, the widgets hold the edits, and Read combines the
 * two into new settings or names the box that is wrong. UpdateWarning works from the widgets alone
 * plus shown_, and runs again whenever the use, the typed password or one of the two TLS check
 * boxes changes. The TlsBox has to exist first, because the constructor connects to its check
 * boxes.
 */
#include "gui/window/access_box.h"

#include <QFormLayout>
#include <QHBoxLayout>

#include "gui/qt_text.h"
#include "gui/window/tls_box.h"
#include "settings/password_hash.h"

namespace gui {

using texts::TextKey;

AccessBox::AccessBox(TlsBox& tls, QWidget* parent)
    : QGroupBox(parent),
      lPasswordFor(new QLabel(this)),
      cbPasswordFor(new QComboBox(this)),
      lPassword(new QLabel(this)),
      ePassword(new QLineEdit(this)),
      lPasswordAgain(new QLabel(this)),
      ePasswordAgain(new QLineEdit(this)),
      cbLocalOnly(new QCheckBox(this)),
      lInClear(new QLabel(this)),
      bEncryption(new QPushButton(this)),
      tls_(tls) {
  // The empty entries are placeholders: ApplyTexts sets their texts by index, so a change of
  // language keeps the chosen entry.
  cbPasswordFor->addItems({QString(), QString(), QString()});  // in the order of settings::PasswordUse
  for (QLineEdit* e : {ePassword, ePasswordAgain}) {
    e->setEchoMode(QLineEdit::Password);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
  }
  lPasswordFor->setBuddy(cbPasswordFor);
  lPassword->setBuddy(ePassword);
  lPasswordAgain->setBuddy(ePasswordAgain);
  lInClear->setWordWrap(true);
  auto* warning = new QHBoxLayout;
  warning->addWidget(lInClear, 1);
  warning->addWidget(bEncryption);
  auto* layout = new QFormLayout(this);
  layout->addRow(lPasswordFor, cbPasswordFor);
  layout->addRow(lPassword, ePassword);
  layout->addRow(lPasswordAgain, ePasswordAgain);
  layout->addRow(cbLocalOnly);
  layout->addRow(warning);
  setTabOrder(cbPasswordFor, ePassword);
  setTabOrder(ePassword, ePasswordAgain);
  setTabOrder(ePasswordAgain, cbLocalOnly);
  setTabOrder(cbLocalOnly, bEncryption);

  // Each click takes one step: with TLS off it turns TLS on, and with TLS on it requires
  // encryption. The check box then emits toggled, and UpdateWarning offers the next step or hides
  // the button.
  connect(bEncryption, &QPushButton::clicked, this, [this] {
    (tls_.cbTlsEnabled->isChecked() ? tls_.cbRequireEncryption : tls_.cbTlsEnabled)->setChecked(true);
  });
  for (QCheckBox* box : {tls_.cbTlsEnabled, tls_.cbRequireEncryption})
    connect(box, &QCheckBox::toggled, this, &AccessBox::UpdateWarning);
  connect(cbPasswordFor, &QComboBox::currentIndexChanged, this, &AccessBox::UpdateWarning);
  connect(ePassword, &QLineEdit::textChanged, this, &AccessBox::UpdateWarning);
}

void AccessBox::ApplyTexts() {
  setTitle(QText(TextKey::msgAccess));
  lPasswordFor->setText(QText(TextKey::msgPasswordFor));
  cbPasswordFor->setItemText(0, QText(TextKey::msgPasswordForNobody));
  cbPasswordFor->setItemText(1, QText(TextKey::msgPasswordForChanges));
  cbPasswordFor->setItemText(2, QText(TextKey::msgPasswordForEverything));
  lPassword->setText(QText(TextKey::msgPassword));
  lPasswordAgain->setText(QText(TextKey::msgPasswordAgain));
  ePassword->setPlaceholderText(QText(shown_.PasswordHash.empty() ? TextKey::msgPasswordNotSet : TextKey::msgPasswordIsSet));
  cbLocalOnly->setText(QText(TextKey::msgLocalOnly));
  UpdateWarning();
}

void AccessBox::ShowSettings(const settings::AccessSettings& access) {
  // Set before the widgets, whose change signals run UpdateWarning, which reads the stored hash
  // from here.
  shown_ = access;
  cbPasswordFor->setCurrentIndex(static_cast<int>(access.PasswordFor));
  ePassword->clear();
  ePasswordAgain->clear();
  cbLocalOnly->setChecked(access.LocalOnly);
  ApplyTexts();
}

std::optional<settings::AccessSettings> AccessBox::Read(Problem& problem) const {
  // Starting from the stored settings keeps the old hash when both password entries are left
  // empty.
  settings::AccessSettings access = shown_;
  access.PasswordFor = static_cast<settings::PasswordUse>(cbPasswordFor->currentIndex());
  access.LocalOnly = cbLocalOnly->isChecked();
  const QString typed = ePassword->text();
  if (typed != ePasswordAgain->text()) {
    problem = {ePasswordAgain, QText(TextKey::msgPasswordsDiffer)};
    return std::nullopt;
  }
  if (!typed.isEmpty()) access.PasswordHash = settings::HashPassword(typed.toStdString());
  // Checked after a new password has been hashed in, so either a stored or a freshly typed one
  // satisfies it.
  if (access.PasswordFor != settings::PasswordUse::Nothing && access.PasswordHash.empty()) {
    problem = {ePassword, QText(TextKey::msgPasswordMissing)};
    return std::nullopt;
  }
  return access;
}

bool AccessBox::PasswordInUse() const {
  // Counts a password as soon as its first character is typed, without comparing the two entries;
  // that is left to Read.
  return cbPasswordFor->currentIndex() != 0 && (!shown_.PasswordHash.empty() || !ePassword->text().isEmpty());
}

void AccessBox::UpdateWarning() {
  const bool tls_on = tls_.cbTlsEnabled->isChecked();
  // The offer disappears when no password is in use, or when TLS is both on and required. The
  // texts are set even then, while the widgets are hidden.
  const bool offer = PasswordInUse() && !(tls_on && tls_.cbRequireEncryption->isChecked());
  lInClear->setText(QText(tls_on ? TextKey::msgPasswordMayGoInClear : TextKey::msgPasswordInClear));
  bEncryption->setText(QText(tls_on ? TextKey::msgRequireEncryption : TextKey::msgTurnTlsOn));
  lInClear->setVisible(offer);
  bEncryption->setVisible(offer);
}

}  // namespace gui
