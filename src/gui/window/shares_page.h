#pragma once
// The shares page: the share table as a list, sorted by any column, with
// Add, Change and Delete through the share dialog, from the buttons or the
// keyboard (Insert, Delete, F2 or Enter on the list). Every edit goes straight
// into the table the server uses and into the shares file.
#include <QToolButton>
#include <QWidget>
#include <vector>

#include "app/app_state.h"
#include "shares/virtual_dir_item.h"
#include "gui/window/report_list.h"

namespace gui {

class SharesPage : public QWidget {
 public:
  SharesPage(app::AppState& state, QWidget* parent = nullptr);

  void ApplyTexts();
  // Shows the table as it is now; leaves no row selected, so Change and
  // Delete are disabled.
  void FillSharesList();

  ReportList* const lvShares;
  QToolButton* const sbAdd;
  QToolButton* const sbChange;
  QToolButton* const sbDelete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void lvSharesColumnClick(int column);
  void lvSharesSelectItem();
  void lvSharesExit();
  void sbAddClick();
  void sbChangeClick();
  // Selects the row of the share of path, if shown, and focuses the list.
  void SelectShareOf(const QString& path);
  void sbDeleteClick();

  // The share shown in the selected row, if a row is selected.
  const shares::VirtualDIRItem* SelectedShare() const;

  app::AppState& state_;
  // The shares as the rows show them: a session may drop shares from the
  // table before the list is refilled, so rows are matched by content.
  std::vector<shares::VirtualDIRItem> shown_;
};

}  // namespace gui
