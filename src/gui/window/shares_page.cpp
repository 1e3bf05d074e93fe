#include "gui/window/shares_page.h"

#include <QApplication>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>
#include <tuple>

#include "gui/dialogs/share_dialog.h"
#include "gui/qt_text.h"
#include "gui/art/window_images.h"

namespace gui {
namespace {

using shares::VirtualDIR;
using shares::VirtualDIRItem;

QString DateCell(const shares::SystemTime& added) {
  return QString::asprintf("%2.2d-%2.2d-%4.4d", added.Day, added.Month, added.Year);
}

QString RightsCell(uint32_t flags) {
  if (flags & shares::VD_FULLCONTROL) return QText(texts::TextKey::msgRightsFull);
  return flags & shares::VD_READ ? QText(texts::TextKey::msgRightsRead) : QString();
}

int RowImage(uint32_t flags) {
  const bool read = flags & shares::VD_READ, full = flags & shares::VD_FULLCONTROL;
  return read && full ? kReadFullShare : read ? kReadShare : full ? kFullControlShare : -1;
}

bool SameShare(const shares::VirtualDIRItem& a, const shares::VirtualDIRItem& b) {
  return a.flags == b.flags && a.added == b.added && a.name == b.name && a.path == b.path;
}

// Where the table holds the share shown, or -1 when it is gone.
int IndexOf(const shares::VirtualDIR& table, const shares::VirtualDIRItem& shown) {
  for (uint32_t i = 0; i < table.count(); ++i)
    if (SameShare(table.items()[i], shown)) return static_cast<int>(i);
  return -1;
}

QToolButton* ToolButton(const QIcon& image, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(image);
  button->setAutoRaise(true);  // flat
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // 80 wide, or wider where a language's caption needs it.
  button->setMinimumWidth(80);
  button->setMinimumHeight(25);
  // Clicking a button must not take the focus from the list and with it
  // the selection the button acts on; Tab reaches it.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

}  // namespace

SharesPage::SharesPage(app::AppState& state, QWidget* parent)
    : QWidget(parent),
      lvShares(new ReportList({100, 150, 300}, this)),
      sbAdd(ToolButton(AddImage(), this)),
      sbChange(ToolButton(ChangeImage(), this)),
      sbDelete(ToolButton(DeleteImage(), this)),
      state_(state) {
  sbChange->setEnabled(false);
  sbDelete->setEnabled(false);
  // The path takes the room left; the rights need only their words.
  lvShares->header()->setStretchLastSection(false);
  lvShares->header()->setSectionResizeMode(2, QHeaderView::Stretch);
  lvShares->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
  // Start-up sorts by date added, ascending.
  lvShares->SetSortMarks(shares::VD_SORT_ADDED, shares::VD_ASCENDING);

  auto* toolBar = new QHBoxLayout;
  toolBar->setContentsMargins(2, 2, 2, 2);
  toolBar->setSpacing(2);
  for (QToolButton* button : {sbAdd, sbChange, sbDelete}) toolBar->addWidget(button);
  toolBar->addStretch();
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(lvShares);
  page->addLayout(toolBar);

  connect(lvShares, &ReportList::ColumnClick, this, &SharesPage::lvSharesColumnClick);
  connect(lvShares, &QTreeWidget::itemSelectionChanged, this, &SharesPage::lvSharesSelectItem);
  connect(lvShares, &ReportList::Exit, this, &SharesPage::lvSharesExit);
  connect(lvShares, &QTreeWidget::itemDoubleClicked, this, &SharesPage::sbChangeClick);
  connect(sbAdd, &QToolButton::clicked, this, &SharesPage::sbAddClick);
  connect(sbChange, &QToolButton::clicked, this, &SharesPage::sbChangeClick);
  connect(sbDelete, &QToolButton::clicked, this, &SharesPage::sbDeleteClick);
  // On the list itself, so that Enter changes the share instead of pressing
  // the window's default button.
  const auto onKeys = [this](std::initializer_list<Qt::Key> keys, void (SharesPage::*act)()) {
    for (Qt::Key key : keys)
      connect(new QShortcut(key, lvShares, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated, this, act);
  };
  onKeys({Qt::Key_Insert}, &SharesPage::sbAddClick);
  onKeys({Qt::Key_Delete}, &SharesPage::sbDeleteClick);
  onKeys({Qt::Key_F2, Qt::Key_Return, Qt::Key_Enter}, &SharesPage::sbChangeClick);
  for (QToolButton* button : {sbAdd, sbChange, sbDelete}) button->installEventFilter(this);
}

bool SharesPage::eventFilter(QObject* watched, QEvent* event) {
  // A button left for a control outside the list and its buttons ends the
  // selection, as leaving the list does.
  if (event->type() == QEvent::FocusOut && MovesToAnotherControl(*static_cast<QFocusEvent*>(event))) lvSharesExit();
  return QWidget::eventFilter(watched, event);
}

void SharesPage::ApplyTexts() {
  lvShares->SetColumnCaptions({QText(texts::TextKey::msgColumnDate), QText(texts::TextKey::msgColumnName),
                               QText(texts::TextKey::msgColumnPath), QText(texts::TextKey::msgColumnRights)});
  sbAdd->setText(QText(texts::TextKey::msgButtonAdd));
  sbChange->setText(QText(texts::TextKey::msgButtonChange));
  sbDelete->setText(QText(texts::TextKey::msgButtonDelete));
}

void SharesPage::FillSharesList() {
  auto [rows, sortColumn, sortDirection] = state_.shares.View([](const shares::VirtualDIR& table) {
    return std::tuple{std::vector<shares::VirtualDIRItem>(table.items().begin(), table.items().begin() + table.count()),
                      table.sortColumn(), table.sortDirection()};
  });
  shown_ = std::move(rows);
  const QSignalBlocker quiet(lvShares);
  lvShares->Refill([this] {
    for (const shares::VirtualDIRItem& share : shown_) {
      const int image = RowImage(share.flags);
      QTreeWidgetItem* row = lvShares->AddRow(
          {DateCell(share.added), QString::fromStdString(share.name), QString::fromStdString(share.path),
           RightsCell(share.flags)},
          image < 0 ? QIcon() : lvShares->ilColumn[image]);
      for (int column : {1, 2}) row->setToolTip(column, row->text(column));  // long names and paths whole
    }
  });
  lvShares->SetSortMarks(sortColumn, sortDirection);
  lvSharesSelectItem();  // no row is selected now: Change and Delete would act on none
}

void SharesPage::lvSharesColumnClick(int column) {
  state_.shares.Edit([column](shares::VirtualDIR& table) {
    auto [sortColumn, direction] = ClickedSort(column, table.sortColumn(), table.sortDirection());
    table.Sort(sortColumn, direction);
  });
  FillSharesList();
}

void SharesPage::lvSharesSelectItem() {
  const bool selected = !lvShares->selectedItems().isEmpty();
  sbChange->setEnabled(selected);
  sbDelete->setEnabled(selected);
}

void SharesPage::lvSharesExit() {
  // Tab moves on from the list to the buttons, which act on its selection.
  const QWidget* now = QApplication::focusWidget();
  if (now == lvShares || now == sbAdd || now == sbChange || now == sbDelete) return;
  lvShares->clearSelection();
}

const shares::VirtualDIRItem* SharesPage::SelectedShare() const {
  const QList<QTreeWidgetItem*> selected = lvShares->selectedItems();
  if (selected.isEmpty()) return nullptr;
  const int row = lvShares->indexOfTopLevelItem(selected.front());
  return row >= 0 && row < static_cast<int>(shown_.size()) ? &shown_[row] : nullptr;
}

void SharesPage::sbAddClick() {
  gui::TfShares dialog(state_.shares, window());
  dialog.setWindowTitle(QText(texts::TextKey::msgAddShare));
  dialog.exec();
  state_.SaveShares();
  FillSharesList();
}

void SharesPage::sbChangeClick() {
  const shares::VirtualDIRItem* selected = SelectedShare();
  if (!selected) return;
  const shares::VirtualDIRItem kept = *selected;
  // Out of the table while the dialog is open, so that its checks do not
  // find the share itself.
  const bool found = state_.shares.Edit([&kept](shares::VirtualDIR& table) {
    const int index = IndexOf(table, kept);
    table.Delete(index);
    return index >= 0;
  });
  if (!found) return FillSharesList();  // a session dropped it meanwhile

  gui::TfShares dialog(state_.shares, window());
  dialog.setWindowTitle(QText(texts::TextKey::msgChangeShare));
  dialog.ePath->setText(QString::fromStdString(kept.path));
  dialog.eName->setText(QString::fromStdString(kept.name));
  dialog.cbFullControl->setChecked(kept.flags & shares::VD_FULLCONTROL);
  const bool changed = dialog.exec() == QDialog::Accepted;
  if (changed) {
    state_.SaveShares();
  } else {
    state_.shares.Edit([&kept](shares::VirtualDIR& table) {
      // A reload while the dialog was open may have brought it back already.
      if (table.FindByPath(kept.path) < 0) table.Restore(kept);
    });
  }
  FillSharesList();
  // The share stays selected, changed or not, for the next command (OK
  // stored the path as the dialog's box shows it).
  SelectShareOf(changed ? dialog.ePath->text() : QString::fromStdString(kept.path));
}

void SharesPage::SelectShareOf(const QString& path) {
  for (int row = 0; row < lvShares->topLevelItemCount(); ++row) {
    if (lvShares->topLevelItem(row)->text(2) != path) continue;
    lvShares->setCurrentItem(lvShares->topLevelItem(row));
    lvShares->setFocus();
    return;
  }
}

void SharesPage::sbDeleteClick() {
  const shares::VirtualDIRItem* selected = SelectedShare();
  if (!selected) return;
  const shares::VirtualDIRItem shown = *selected;
  state_.shares.Edit([&shown](shares::VirtualDIR& table) { table.Delete(IndexOf(table, shown)); });
  state_.SaveShares();
  FillSharesList();
}

}  // namespace gui
