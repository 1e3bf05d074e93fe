#include "shares/share_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/folder_exists.h"
#include "shares/share_naming.h"
#include "ui/banner_images.h"
#include "ui/desktop.h"
#include "ui/qt_text.h"

namespace shares {
namespace {

using ui::QText;
using ui::TextKey;

void Warn(TextKey text) { ui::TheDesktop().Warning(QText(TextKey::msgExclamation), QText(text)); }

enum class Outcome { Added, AlreadyShared, TooLong, TableFull };

TextKey RefusalText(Outcome outcome) {
  switch (outcome) {
    case Outcome::AlreadyShared: return TextKey::msgFolderAlreadyShared;
    case Outcome::TooLong: return TextKey::msgNameOrPathTooLong;
    default: return TextKey::msgTooManyShares;
  }
}

}  // namespace

TfShares::TfShares(GuardedVirtualDIR& table, QWidget* parent)
    : QDialog(parent),
      band(new QLabel(this)),
      lPath(new QLabel(this)),
      ePath(new QLineEdit(this)),
      bSelectDir(new QPushButton(QStringLiteral("..."), this)),
      lName(new QLabel(this)),
      eName(new QLineEdit(this)),
      cbFullControl(new QCheckBox(this)),
      bOK(new QPushButton(this)),
      bCancel(new QPushButton(this)),
      table_(table) {
  setFixedSize(440, 208);
  band->setPixmap(ui::DialogBand());
  band->setFixedSize(440, 97);
  bSelectDir->setFixedWidth(28);
  bOK->setEnabled(false);
  bOK->setDefault(true);

  // OK and Cancel stand beside the two fields, so that the box below has
  // the whole width for a long caption.
  auto* fields = new QGridLayout;
  fields->setContentsMargins(10, 8, 10, 8);
  fields->setVerticalSpacing(6);
  fields->addWidget(lPath, 0, 0);
  fields->addWidget(ePath, 0, 1);
  fields->addWidget(bSelectDir, 0, 2);
  fields->addWidget(bOK, 0, 3);
  fields->addWidget(lName, 1, 0);
  fields->addWidget(eName, 1, 1, 1, 2);
  fields->addWidget(bCancel, 1, 3);
  fields->addWidget(cbFullControl, 2, 0, 1, 4);
  fields->setColumnStretch(1, 1);
  fields->setColumnMinimumWidth(3, 90);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(band);
  page->addLayout(fields);

  setTabOrder(bOK, bCancel);
  setTabOrder(bCancel, ePath);
  setTabOrder(ePath, bSelectDir);
  setTabOrder(bSelectDir, eName);
  setTabOrder(eName, cbFullControl);
  ePath->setFocus();

  connect(ePath, &QLineEdit::textChanged, this, &TfShares::ePathChange);
  connect(eName, &QLineEdit::textChanged, this, &TfShares::eNameChange);
  connect(bSelectDir, &QPushButton::clicked, this, &TfShares::bSelectDirClick);
  connect(bOK, &QPushButton::clicked, this, &TfShares::bOKClick);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

void TfShares::FormCreate() {
  lPath->setText(QText(TextKey::msgFolderPath));
  lName->setText(QText(TextKey::msgFolderName));
  cbFullControl->setText(QText(TextKey::msgEnableFullControl));
  bOK->setText(QText(TextKey::msgOK));
  bCancel->setText(QText(TextKey::msgCancel));
}

void TfShares::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The opener filled the fields while the share being changed was still
  // in the table; check the name against the table as it is now.
  eNameChange();
}

void TfShares::ePathChange() {
  eName->setText(QString::fromStdString(DeriveShareName(ePath->text().toStdString())));
}

void TfShares::eNameChange() {
  const std::string name = eName->text().toStdString();
  bOK->setEnabled(!table_.View([&name](const VirtualDIR& t) { return ShareNameTaken(t, name); }));
}

void TfShares::bSelectDirClick() {
  const QString folder = ui::TheDesktop().ChooseFolder(this, QText(TextKey::msgSelectDirectory));
  if (!folder.isEmpty()) ePath->setText(folder);
}

void TfShares::bOKClick() {
  ePath->setText(QString::fromStdString(TrimFolderPath(ePath->text().toStdString())));
  // A changed path gave a new name, which may be empty or taken.
  if (!bOK->isEnabled()) return;
  const std::string path = ePath->text().toStdString();
  const std::string name = eName->text().toStdString();
  if (!platform::FolderExists(path)) return Warn(TextKey::msgDirectoryNotExists);
  const uint32_t flags = cbFullControl->isChecked() ? VD_READ | VD_FULLCONTROL : VD_READ;
  // The path check and the addition form one unit against the sessions.
  const Outcome outcome = table_.Edit([&](VirtualDIR& t) {
    if (t.FindByPath(path) >= 0) return Outcome::AlreadyShared;
    // Refused with a word rather than dropped: the shares file holds no more.
    if (name.size() > VD_MAX_TEXT || path.size() > VD_MAX_TEXT) return Outcome::TooLong;
    if (t.count() == VD_MAX_SHARES) return Outcome::TableFull;
    t.Add(name, path, flags);
    return Outcome::Added;
  });
  if (outcome != Outcome::Added) return Warn(RefusalText(outcome));
  accept();
}

}  // namespace shares
