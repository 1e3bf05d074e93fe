#pragma once
// TfShares: the small modal dialog that enters one share: its local folder,
// the name clients see it under, and whether they get full control. On a
// successful OK it adds the share to the table itself; the opener saves.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shares/guarded_virtual_dir.h"

namespace gui {

class TfShares : public QDialog {
  Q_OBJECT

 public:
  // The opener sets the caption, then ePath, then eName, shows the dialog
  // and reads its result. A name that differs from the one derived from
  // the path stays when the path changes.
  explicit TfShares(shares::GuardedVirtualDIR& table, QWidget* parent = nullptr);

  QLabel* const band;
  QLabel* const lPath;
  QLineEdit* const ePath;
  QPushButton* const bSelectDir;
  QLabel* const lName;
  QLineEdit* const eName;
  QCheckBox* const cbFullControl;
  QLabel* const lNameTaken;  // says why OK is off while another share has the name
  QPushButton* const bOK;
  QPushButton* const bCancel;

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();
  void ePathChange();
  void eNameChange();
  void bSelectDirClick();
  void bOKClick();

  shares::GuardedVirtualDIR& table_;
  QString derivedName_;  // the name ePathChange last derived
};

}  // namespace gui
