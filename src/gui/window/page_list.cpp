#include "gui/window/page_list.h"

#include "gui/window/selection_colours.h"
#include "gui/art/window_images.h"

namespace gui {

PageList::PageList(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setIconSize(QSize(32, 32));
  setFlow(QListView::TopToBottom);
  setWrapping(false);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setWordWrap(true);
  setGridSize(QSize(93, 72));  // the list's whole inner width
  setSpacing(0);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  KeepSelectionVisible(*this);
  for (const QIcon& image : PageImages()) {
    auto* entry = new QListWidgetItem(image, QString(), this);
    entry->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }
  connect(this, &QListWidget::entered, this, &PageList::Hover);
  connect(this, &QListWidget::viewportEntered, this, [this] { Hover({}); });
}

int PageList::SelectedPage() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? 0 : row(selected.front());
}

void PageList::SetCaptions(const QStringList& captions) {
  for (int i = 0; i < count() && i < captions.size(); ++i) item(i)->setText(captions[i]);
}

void PageList::Hover(const QModelIndex& entry) {
  for (int i = 0; i < count(); ++i) {
    QFont font = item(i)->font();
    font.setUnderline(i == entry.row());
    item(i)->setFont(font);
  }
  viewport()->setCursor(entry.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

}  // namespace gui
