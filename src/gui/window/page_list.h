#pragma once
// The list of the window's pages along its left side: one large image and
// caption per page, underlined with a hand cursor under the mouse.
#include <QListWidget>

namespace gui {

class PageList : public QListWidget {
 public:
  explicit PageList(QWidget* parent = nullptr);

  // The selected entry, 0 when none is.
  int SelectedPage() const;
  void SetCaptions(const QStringList& captions);

 private:
  void Hover(const QModelIndex& entry);
};

}  // namespace gui
