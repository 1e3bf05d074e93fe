#include "gui/window/report_list.h"

#include <QHeaderView>

#include "gui/window/selection_colours.h"
#include "gui/art/window_images.h"

namespace gui {
namespace {

const QColor kOddRowColour(240, 240, 240);  // light grey

}  // namespace

std::pair<int, int> ClickedSort(int column, int sortColumn, int sortDirection) {
  if (column + 1 == sortColumn && sortDirection == 0) return {column + 1, 1};
  return {column + 1, 0};
}

bool MovesToAnotherControl(const QFocusEvent& event) {
  return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

ReportList::ReportList(const QList<int>& widths, QWidget* parent)
    : QTreeWidget(parent), ilColumn(ColumnImages()) {
  setColumnCount(static_cast<int>(widths.size()) + 1);
  for (int i = 0; i < widths.size(); ++i) setColumnWidth(i, widths[i]);
  header()->setStretchLastSection(true);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  header()->setSortIndicatorShown(false);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setFrameShape(QFrame::NoFrame);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setIconSize(QSize(16, 16));
  KeepSelectionVisible(*this);
  connect(header(), &QHeaderView::sectionClicked, this, &ReportList::ColumnClick);
}

void ReportList::SetSortMarks(int sortColumn, int sortDirection) {
  for (int i = 0; i < columnCount(); ++i) {
    const int mark = i + 1 != sortColumn ? kNoMark : sortDirection == 0 ? kAscendingMark : kDescendingMark;
    headerItem()->setIcon(i, ilColumn[mark]);
  }
}

QTreeWidgetItem* ReportList::AddRow(const QStringList& cells, const QIcon& image) {
  const QBrush background(topLevelItemCount() % 2 == 1 ? kOddRowColour : QColor(Qt::white));
  auto* row = new QTreeWidgetItem(this, cells);
  for (int i = 0; i < columnCount(); ++i) {
    row->setBackground(i, background);
    row->setForeground(i, QColor(Qt::black));  // readable on the light rows in any desktop theme
  }
  row->setIcon(0, image);
  return row;
}

void ReportList::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  if (MovesToAnotherControl(*event)) emit Exit();
}

}  // namespace gui
