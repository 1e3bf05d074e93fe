/*
 * Lays out the logo, version, licence and file locations, and turns a click on the logo into a
 * call of OnLogoClick. The constructor builds the widgets but leaves the labels without text;
 * ApplyTexts fills them and can run again after a change of language. Mouse events of the logo
 * label pass through the page's eventFilter, since a plain QLabel has no click signal.
 */
#include "gui/window/about_page.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/file_locations.h"
#include "app/program_options.h"
#include "gui/art/banner_images.h"
#include "gui/qt_text.h"

namespace gui {
namespace {

// A left button released where it was pressed, on the control.
bool IsClick(const QWidget* control, QEvent* event) {
  // The cast holds only for mouse events, so the caller checks the event type first. Qt sends the
  // release to the widget that took the press, even when the pointer has left it since; the rect()
  // test drops such a release.
  const auto* mouse = static_cast<QMouseEvent*>(event);
  return mouse->button() == Qt::LeftButton && control->rect().contains(mouse->position().toPoint());
}

}  // namespace

AboutPage::AboutPage(QWidget* parent)
    : QWidget(parent),
      pAbout(new QWidget(this)),
      iLogoAbout(new QLabel(pAbout)),
      stVersion(new QLabel(pAbout)),
      stLicence(new QLabel(pAbout)),
      stFiles(new QLabel(pAbout)) {
  iLogoAbout->setPixmap(AboutLogo());
  iLogoAbout->setFixedSize(440, 176);
  iLogoAbout->setCursor(Qt::PointingHandCursor);

  auto* panel = new QVBoxLayout(pAbout);
  panel->setContentsMargins(0, 10, 0, 10);
  panel->addWidget(iLogoAbout, 0, Qt::AlignHCenter);
  for (QLabel* line : {stVersion, stLicence}) {
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel->addWidget(line);
  }
  panel->addStretch();
  stFiles->setTextInteractionFlags(Qt::TextSelectableByMouse);
  stFiles->setContentsMargins(10, 0, 10, 0);
  panel->addWidget(stFiles);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(pAbout);

  iLogoAbout->installEventFilter(this);
}

void AboutPage::ApplyTexts() {
  stVersion->setText(QText(texts::TextKey::msgVersion) + ' ' + QString::fromLatin1(app::kProgramVersion));
  stLicence->setText(QText(texts::TextKey::msgLicence));
  stFiles->setText(QString::fromStdString(app::FileLocationsText()).trimmed());
}

bool AboutPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && IsClick(static_cast<QWidget*>(watched), event) && OnLogoClick)
    OnLogoClick();
  // The click is not swallowed: the base class answers, and the label still gets the event.
  return QWidget::eventFilter(watched, event);
}

}  // namespace gui
