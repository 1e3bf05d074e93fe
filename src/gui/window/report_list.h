#pragma once
// The list view both list pages use: a read-only report of whole rows in
// alternating shades of the palette's base colour (white and light grey in
// a light theme), whose column headers carry the sort marks and report clicks.
#include <QFocusEvent>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTreeWidget>
#include <utility>

namespace gui {

// The sort that a click on column (0-based) asks for, as (sort column,
// direction): the same column again toggles the direction, any other column
// sorts ascending. Sort columns count from 1.
std::pair<int, int> ClickedSort(int column, int sortColumn, int sortDirection);

// Whether a focus-out moves the focus to another control of the window
// (not to another window or a menu).
bool MovesToAnotherControl(const QFocusEvent& event);

class ReportList : public QTreeWidget {
  Q_OBJECT

 public:
  // widths: every column but the last, which takes the rest of the width,
  // in pixels of a 9-point font; larger fonts widen them alike.
  ReportList(const QList<int>& widths, QWidget* parent = nullptr);

  // Sets the column captions and widens a column whose caption would be cut.
  void SetColumnCaptions(const QStringList& captions);

  // Header images: the mark of the direction on the sort column (counted
  // from 1), the empty image on the others.
  void SetSortMarks(int sortColumn, int sortDirection);
  // Removes every row, calls fill, then shows the list again in one piece.
  template <typename Fill>
  void Refill(Fill&& fill) {
    setUpdatesEnabled(false);
    clear();
    fill();
    setUpdatesEnabled(true);
  }
  // Appends a row.
  QTreeWidgetItem* AddRow(const QStringList& cells, const QIcon& image = {});

  const QList<QIcon> ilColumn;

 signals:
  void ColumnClick(int column);
  // The keyboard focus went to another control of the window.
  void Exit();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  // Shades the row by its index, the first one in the base colour.
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const QList<int> widths_;
};

}  // namespace gui
