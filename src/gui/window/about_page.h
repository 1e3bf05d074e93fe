#pragma once
// The About page: the logo, which opens the program's README, the version
// and the licence, and where the program keeps its files.
#include <QLabel>
#include <QWidget>
#include <functional>

namespace gui {

class AboutPage : public QWidget {
 public:
  explicit AboutPage(QWidget* parent = nullptr);

  void ApplyTexts();

  QWidget* const pAbout;
  QLabel* const iLogoAbout;
  QLabel* const stVersion;
  QLabel* const stLicence;
  QLabel* const stFiles;  // where the program keeps its files
  std::function<void()> OnLogoClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace gui
