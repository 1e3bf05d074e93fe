#pragma once
// The About page: the logo, which opens the home page, the version and the
// licence, three links to the feedback page and the forum, and where the
// program keeps its files.
// A link is underlined while the mouse is over it.
#include <QLabel>
#include <QWidget>

namespace gui {

class AboutPage : public QWidget {
 public:
  explicit AboutPage(QWidget* parent = nullptr);

  void ApplyTexts();

  QWidget* const pAbout;
  QLabel* const iLogoAbout;
  QLabel* const stVersion;
  QLabel* const stLicence;
  QLabel* const stFeedback;
  QLabel* const stMore;
  QLabel* const stThink;
  QLabel* const stFiles;  // where the program keeps its files

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Underlines the link under the mouse, or none.
  void Hover(const QLabel* link);
};

}  // namespace gui
