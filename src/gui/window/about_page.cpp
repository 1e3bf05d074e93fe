#include "gui/window/about_page.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/file_locations.h"
#include "app/program_options.h"
#include "gui/art/banner_images.h"
#include "gui/desktop.h"
#include "gui/qt_text.h"
#include "gui/window/web_site.h"

namespace gui {
namespace {

QLabel* Link(QWidget* parent) {
  auto* link = new QLabel(parent);
  link->setAlignment(Qt::AlignCenter);
  link->setCursor(Qt::PointingHandCursor);
  link->setMouseTracking(true);
  link->setForegroundRole(QPalette::Link);  // the theme's link colour, readable on its background
  return link;
}

// A left button released where it was pressed, on the control.
bool IsClick(const QWidget* control, QEvent* event) {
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
      stFeedback(Link(pAbout)),
      stMore(Link(pAbout)),
      stThink(Link(pAbout)),
      stFiles(new QLabel(pAbout)) {
  iLogoAbout->setPixmap(AboutLogo());
  iLogoAbout->setFixedSize(440, 176);
  iLogoAbout->setCursor(Qt::PointingHandCursor);
  pAbout->setMouseTracking(true);

  auto* panel = new QVBoxLayout(pAbout);
  panel->setContentsMargins(0, 10, 0, 10);
  panel->addWidget(iLogoAbout, 0, Qt::AlignHCenter);
  for (QLabel* line : {stVersion, stLicence}) {
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->setMouseTracking(true);
    panel->addWidget(line);
  }
  panel->addStretch();
  for (QLabel* link : {stFeedback, stMore, stThink}) panel->addWidget(link);
  panel->addStretch();
  stFiles->setTextInteractionFlags(Qt::TextSelectableByMouse);
  stFiles->setMouseTracking(true);
  stFiles->setContentsMargins(10, 0, 10, 0);
  panel->addWidget(stFiles);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(pAbout);

  for (QWidget* watched : {pAbout, static_cast<QWidget*>(iLogoAbout), static_cast<QWidget*>(stVersion),
                           static_cast<QWidget*>(stLicence), static_cast<QWidget*>(stFeedback),
                           static_cast<QWidget*>(stMore), static_cast<QWidget*>(stThink),
                           static_cast<QWidget*>(stFiles)})
    watched->installEventFilter(this);
}

void AboutPage::ApplyTexts() {
  stVersion->setText(QText(texts::TextKey::msgVersion) + ' ' + QString::fromLatin1(app::kProgramVersion));
  stLicence->setText(QText(texts::TextKey::msgLicence));
  stFeedback->setText(QText(texts::TextKey::msgSendEMailDevelopment));
  stMore->setText(QText(texts::TextKey::msgWantMore));
  stThink->setText(QText(texts::TextKey::msgSendComment));
  stFiles->setText(QString::fromStdString(app::FileLocationsText()).trimmed());
}

bool AboutPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    // The logo and the files lie on the panel: moving over them is moving
    // over the panel. A move over a link stops there: passed on to the panel
    // below, it would make the link plain again.
    const bool onLink = watched == stFeedback || watched == stMore || watched == stThink;
    Hover(onLink ? static_cast<QLabel*>(watched) : nullptr);
    return onLink;
  }
  if (event->type() == QEvent::MouseButtonRelease && IsClick(static_cast<QWidget*>(watched), event)) {
    if (watched == stFeedback) TheDesktop().Open(QUrl(FeedbackPage()));
    if (watched == stMore || watched == stThink) TheDesktop().Open(QUrl(ForumPage()));
    if (watched == iLogoAbout) TheDesktop().Open(QUrl(HomePage()));
  }
  return QWidget::eventFilter(watched, event);
}

void AboutPage::Hover(const QLabel* link) {
  for (QLabel* each : {stFeedback, stMore, stThink}) {
    QFont font = each->font();
    font.setUnderline(each == link);
    each->setFont(font);
  }
}

}  // namespace gui
