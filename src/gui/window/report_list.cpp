/*
 * Draws a flat list with shaded odd rows and reports header clicks and the loss of focus as
 * signals. It does not sort: ColumnClick passes the click on, ClickedSort works out the sort it
 * asks for, and SetSortMarks shows the result in the header. Sort columns count from 1 while Qt's
 * columns count from 0, hence the added 1 in both functions.
 */
#include "gui/window/report_list.h"

#include <algorithm>

#include <QHeaderView>
#include <QPainter>

#include "gui/window/font_scale.h"
#include "gui/window/selection_colours.h"
#include "gui/art/window_images.h"

namespace gui {
namespace {

// Odd rows lean this far (of 255) from the base colour towards the text
// colour: white gives light grey (240) in a light theme, and a dark base
// a slightly lighter shade in a dark one, the text readable on both.
constexpr int kOddRowShade = 15;

// Each channel moves 15/255 of the way to the text colour: a black base under white text gives 15.
QColor OddRowColour(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
  const auto lean = [](int from, int to) { return from + (to - from) * kOddRowShade / 255; };
  return QColor(lean(base.red(), text.red()), lean(base.green(), text.green()), lean(base.blue(), text.blue()));
}

}  // namespace

// With the sort at (2, 0), a click on column 1 gives (2, 1) and another gives (2, 0) again; a
// click on column 0 gives (1, 0).
std::pair<int, int> ClickedSort(int column, int sortColumn, int sortDirection) {
  if (column + 1 == sortColumn && sortDirection == 0) return {column + 1, 1};
  return {column + 1, 0};
}

// Switching windows or opening a menu takes the focus only for a while, so neither counts as
// leaving the list.
bool MovesToAnotherControl(const QFocusEvent& event) {
  return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

ReportList::ReportList(const QList<int>& widths, QWidget* parent)
    : QTreeWidget(parent), ilColumn(ColumnImages()), widths_(widths) {
  // One more than the widths given: the last column has none and stretches.
  setColumnCount(static_cast<int>(widths.size()) + 1);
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

void ReportList::SetColumnCaptions(const QStringList& captions) {
  setHeaderLabels(captions);
  // The captions must be set before this, as the size hint measures them. A width of 100 at scale
  // 1.5 becomes 150, unless the header asks for more.
  const double scale = FontScale(*this);
  for (int i = 0; i < widths_.size(); ++i)
    setColumnWidth(i, std::max(static_cast<int>(widths_[i] * scale), header()->sectionSizeHint(i)));
}

void ReportList::SetSortMarks(int sortColumn, int sortDirection) {
  for (int i = 0; i < columnCount(); ++i) {
    // A sortColumn of 0 matches no column and leaves them all without a mark.
    const int mark = i + 1 != sortColumn ? kNoMark : sortDirection == 0 ? kAscendingMark : kDescendingMark;
    headerItem()->setIcon(i, ilColumn[mark]);
  }
}

QTreeWidgetItem* ReportList::AddRow(const QStringList& cells, const QIcon& image) {
  // The list owns the row, and the clear in Refill deletes it, so the returned pointer must not be
  // kept past the next refill.
  auto* row = new QTreeWidgetItem(this, cells);
  row->setIcon(0, image);
  return row;
}

void ReportList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Painted at draw time, so that the rows follow a change of theme.
  if (index.row() % 2 == 1) painter->fillRect(option.rect, OddRowColour(palette()));
  // Comes after the shading, so that text, images and the selection are drawn on top of it.
  QTreeWidget::drawRow(painter, option, index);
}

void ReportList::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  if (MovesToAnotherControl(*event)) emit Exit();
}

}  // namespace gui
