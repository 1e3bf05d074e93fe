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
  // Sets the captions and sizes the entries so that each shows whole.
  void SetCaptions(const QStringList& captions);

 protected:
  void leaveEvent(QEvent* event) override;  // no entry stays underlined

 private:
  // The grid and the list's width from the captions in the list's font.
  void FitEntries();
  void Hover(const QModelIndex& entry);
};

}  // namespace gui
