#include "gui/tray/tray_menu.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

#include "gui/art/tray_images.h"
#include "texts/texts.h"

namespace gui {
namespace {

QString ToQString(texts::TextKey key) { return QString::fromStdString(texts::Text(key)); }

// Every image of the file (an icon file may hold several sizes); a null icon
// when the file is missing or does not read as an image.
QIcon ReadIconFile(const QString& path) {
  QIcon icon;
  if (!QFileInfo(path).isFile()) return icon;
  QImageReader reader(path);
  for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
    icon.addPixmap(QPixmap::fromImage(image));
    if (!reader.jumpToNextImage()) break;
  }
  return icon;
}

}  // namespace

TrayMenu::TrayMenu(QWidget* parent) : QMenu(parent), miCopyAddress(new QAction(this)), ilMenu(TrayMenuImages()) {
  // No news letter and no feedback address exist: those items stay hidden.
  for (QAction* item : {miStartShared, miSubscribeToNews, miSendComments}) {
    item->setVisible(false);
    item->setEnabled(false);
  }
  setDefaultAction(miOptions);
  QFont bold = miOptions->font();
  bold.setBold(true);
  miOptions->setFont(bold);
}

void TrayMenu::ShowServerItems() {
  miStartShared->setVisible(true);
  miStartShared->setEnabled(true);
  insertAction(miSeparator1, miCopyAddress);
}

void TrayMenu::ApplyTexts() {
  using texts::TextKey;
  miCopyAddress->setText(ToQString(texts::TextKey::msgTrayCopyAddress));
  miOptions->setText(ToQString(texts::TextKey::msgTrayOptions));
  miStartShared->setText(ToQString(texts::TextKey::msgTrayStartFTPServer));
  miAbout->setText(ToQString(texts::TextKey::msgTrayAbout));
  miHelp->setText(ToQString(texts::TextKey::msgTrayHelp));
  miHomePage->setText(ToQString(texts::TextKey::msgTrayWebSite));
  miSubscribeToNews->setText(ToQString(texts::TextKey::msgTrayNews));
  miSendComments->setText(ToQString(texts::TextKey::msgTrayComments));
  miExit->setText(ToQString(texts::TextKey::msgTrayExit));
}

void LoadTrayMenuIcons(const QString& folder, QMenu& menu, QList<QIcon>& ilMenu) {
  const qsizetype builtInCount = ilMenu.size();
  qsizetype builtIn = 0;
  const QList<QAction*> items = menu.actions();
  for (qsizetype position = 0; position < items.size(); ++position) {
    QAction* item = items[position];
    const bool takesBuiltIn = item->isVisible() && !item->isSeparator();
    const QIcon fromFile =
        ReadIconFile(folder + QStringLiteral("TrayIcon%1.ico").arg(position, 2, 10, QLatin1Char('0')));
    if (!fromFile.isNull()) {
      ilMenu.append(fromFile);
      item->setIcon(ilMenu.back());
    } else {
      item->setIcon(takesBuiltIn && builtIn < builtInCount ? ilMenu[builtIn] : QIcon());
    }
    // An icon file replaces only its own item's image: the built-in images of
    // the items after it must not shift, so the count advances either way.
    if (takesBuiltIn) ++builtIn;
  }
}

}  // namespace gui
