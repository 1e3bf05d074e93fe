/*
 * Shows one entry per page image and keeps the entries just large enough for their captions. The
 * constructor creates the entries without text, SetCaptions fills them in, and FitEntries then
 * derives the grid and the list's fixed width. An entry's row serves as its page number, so the
 * order of the images decides the pages. Hover alone draws the mouse feedback, whichever event
 * reports the move.
 */
#include "gui/window/page_list.h"

#include <algorithm>

#include "gui/window/selection_colours.h"
#include "gui/art/window_images.h"

namespace gui {
namespace {

constexpr QSize kSmallestEntry(93, 72);
constexpr int kCaptionMargin = 6;  // on each side of a caption
constexpr int kImageGap = 8;       // below the image and below the caption

}  // namespace

PageList::PageList(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setIconSize(QSize(32, 32));
  setFlow(QListView::TopToBottom);
  setWrapping(false);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setWordWrap(true);
  setSpacing(0);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, entered and viewportEntered would come only while a mouse button is held.
  setMouseTracking(true);
  KeepSelectionVisible(*this);
  for (const QIcon& image : PageImages()) {
    auto* entry = new QListWidgetItem(image, QString(), this);
    entry->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }
  FitEntries();
  connect(this, &QListWidget::entered, this, &PageList::Hover);
  // The mouse is over the list but on no entry, so the last underline has to go.
  connect(this, &QListWidget::viewportEntered, this, [this] { Hover({}); });
}

int PageList::SelectedPage() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? 0 : row(selected.front());
}

void PageList::SetCaptions(const QStringList& captions) {
  // Stops at the shorter of the two, so surplus captions are ignored and entries without one keep
  // their text.
  for (int i = 0; i < count() && i < captions.size(); ++i) item(i)->setText(captions[i]);
  FitEntries();
}

void PageList::FitEntries() {
  const QFontMetrics metrics(font());
  // Wide enough for the longest word, so that captions wrap between words
  // and none is cut; high enough for the longest caption so wrapped.
  int width = kSmallestEntry.width();
  for (int i = 0; i < count(); ++i)
    for (const QString& word : item(i)->text().split(u' ', Qt::SkipEmptyParts))
      width = std::max(width, metrics.horizontalAdvance(word) + 2 * kCaptionMargin);
  int height = kSmallestEntry.height();
  for (int i = 0; i < count(); ++i) {
    // The height of 10000 only leaves room for wrapping. With a longest word of 100 pixels, width
    // is 112 and captions wrap at 100; one that takes 30 pixels in height then needs 32 + 30 + 16
    // = 78, above the smallest 72.
    const QRect text = metrics.boundingRect(QRect(0, 0, width - 2 * kCaptionMargin, 10000),
                                            Qt::AlignHCenter | Qt::TextWordWrap, item(i)->text());
    height = std::max(height, iconSize().height() + text.height() + 2 * kImageGap);
  }
  setGridSize(QSize(width, height));  // one entry fills the list's inner width
  setFixedWidth(width + 2 * frameWidth());
  setMinimumHeight(count() * height + 2 * frameWidth());
}

void PageList::leaveEvent(QEvent* event) {
  QListWidget::leaveEvent(event);
  Hover({});
}

// An invalid index has row -1, which matches no entry, so Hover({}) clears every underline and
// restores the arrow.
void PageList::Hover(const QModelIndex& entry) {
  for (int i = 0; i < count(); ++i) {
    QFont font = item(i)->font();
    font.setUnderline(i == entry.row());
    item(i)->setFont(font);
  }
  viewport()->setCursor(entry.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

}  // namespace gui
