#include "gui/dialogs/share_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/folder_exists.h"
#include "shares/share_naming.h"
#include "gui/art/banner_images.h"
#include "gui/desktop.h"
#include "gui/mnemonics.h"
#include "gui/qt_text.h"
#include "gui/window/font_scale.h"

namespace gui {
namespace {

using gui::QText;
using texts::TextKey;

void Warn(QWidget* owner, texts::TextKey text) {
  gui::TheDesktop().Warning(owner, QText(texts::TextKey::msgExclamation), QText(text));
}

enum class Outcome { Added, AlreadyShared, BadName, TooLong, TableFull };

texts::TextKey RefusalText(Outcome outcome) {
  switch (outcome) {
    case Outcome::AlreadyShared: return texts::TextKey::msgFolderAlreadyShared;
    case Outcome::BadName: return texts::TextKey::msgBadShareName;
    case Outcome::TooLong: return texts::TextKey::msgNameOrPathTooLong;
    default: return texts::TextKey::msgTooManyShares;
  }
}

}  // namespace

TfShares::TfShares(shares::GuardedVirtualDIR& table, QWidget* parent)
    : QDialog(parent),
      band(new QLabel(this)),
      lPath(new QLabel(this)),
      ePath(new QLineEdit(this)),
      bSelectDir(new QPushButton(QStringLiteral("..."), this)),
      lName(new QLabel(this)),
      eName(new QLineEdit(this)),
      cbFullControl(new QCheckBox(this)),
      lNameTaken(new QLabel(this)),
      bOK(new QPushButton(this)),
      bCancel(new QPushButton(this)),
      table_(table) {
  band->setFixedHeight(97);
  band->setMinimumWidth(440);
  lPath->setBuddy(ePath);
  lName->setBuddy(eName);
  bSelectDir->setFixedWidth(qRound(28 * FontScale(*bSelectDir)));  // "..." clear of the frame at large fonts
  bOK->setEnabled(false);
  lNameTaken->setWordWrap(true);
  lNameTaken->setForegroundRole(QPalette::Link);  // stands out in light and dark themes alike
  lNameTaken->hide();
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
  fields->addWidget(lNameTaken, 2, 1, 1, 3);
  fields->addWidget(cbFullControl, 3, 0, 1, 4);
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
  // 440 by 208, or larger where the font or the language needs more room.
  resize(sizeHint().expandedTo(QSize(440, 208)));
}

void TfShares::FormCreate() {
  lPath->setText(QText(texts::TextKey::msgFolderPath));
  lName->setText(QText(texts::TextKey::msgFolderName));
  cbFullControl->setText(QText(texts::TextKey::msgEnableFullControl));
  lNameTaken->setText(QText(texts::TextKey::msgShareNameTaken));
  bOK->setText(QText(texts::TextKey::msgOK));
  bCancel->setText(QText(texts::TextKey::msgCancel));
  // Letters are chosen last, once every caption is in place.
  QString taken;
  gui::AssignMnemonics({lPath, lName, cbFullControl, bOK, bCancel}, taken);
}

void TfShares::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The opener filled the fields while the share being changed was still
  // in the table; check the name against the table as it is now.
  eNameChange();
}

void TfShares::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  band->setPixmap(gui::DialogBand(width()));  // the band spans the dialog
}

void TfShares::ePathChange() {
  // A name the user typed (or the opener set) stays; a derived one follows the path.
  const bool typed = eName->text() != derivedName_;
  // A name in use gives way to the first free "name (2)", ... .
  const std::string derived = shares::DeriveShareName(ePath->text().toStdString());
  derivedName_ = QString::fromStdString(
      table_.View([&derived](const shares::VirtualDIR& t) { return shares::FreeShareName(t, derived); }));
  if (!typed || eName->text().isEmpty()) eName->setText(derivedName_);
}

void TfShares::eNameChange() {
  const std::string name = eName->text().toStdString();
  const bool taken = table_.View([&name](const shares::VirtualDIR& t) { return shares::ShareNameTaken(t, name); });
  bOK->setEnabled(!taken);
  // An empty name explains itself; a name in use does not.
  lNameTaken->setVisible(taken && !name.empty());
}

void TfShares::bSelectDirClick() {
  // The chooser starts at the folder typed so far (relative to the working folder).
  const QString typed = QString::fromStdString(shares::NormaliseFolderPath(ePath->text().toStdString()));
  const QString folder = gui::TheDesktop().ChooseFolder(this, QText(texts::TextKey::msgSelectDirectory), typed);
  if (!folder.isEmpty()) ePath->setText(folder);
}

void TfShares::bOKClick() {
  ePath->setText(QString::fromStdString(shares::NormaliseFolderPath(ePath->text().toStdString())));
  // A changed path may have given a new name, which may be empty or taken.
  if (!bOK->isEnabled()) return;
  const std::string path = ePath->text().toStdString();
  const std::string name = eName->text().toStdString();
  if (!platform::FolderExists(path)) return Warn(this, texts::TextKey::msgDirectoryNotExists);
  const uint32_t flags = cbFullControl->isChecked() ? shares::VD_READ | shares::VD_FULLCONTROL : shares::VD_READ;
  // The path check and the addition form one unit against the sessions.
  const Outcome outcome = table_.Edit([&](shares::VirtualDIR& t) {
    if (shares::FindShareOfFolder(t, path) >= 0) return Outcome::AlreadyShared;
    if (!shares::ShareNameUsable(name)) return Outcome::BadName;
    // Refused with a word rather than dropped: the shares file holds no more.
    if (name.size() > shares::VD_MAX_TEXT || path.size() > shares::VD_MAX_TEXT) return Outcome::TooLong;
    if (t.count() == shares::VD_MAX_SHARES) return Outcome::TableFull;
    t.Add(name, path, flags);
    return Outcome::Added;
  });
  if (outcome != Outcome::Added) return Warn(this, RefusalText(outcome));
  accept();
}

}  // namespace gui
