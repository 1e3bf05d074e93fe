#pragma once
// The tray menu: its ten items in order, which of them are hidden and
// disabled, the bold default item, and the captions from the text table.
// The options window connects the items' commands.
#include <QAction>
#include <QIcon>
#include <QList>
#include <QMenu>

namespace gui {

class TrayMenu : public QMenu {
 public:
  explicit TrayMenu(QWidget* parent = nullptr);

  // Puts the current texts on the items; miStartShared gets the text
  // msgTrayStartFTPServer until the server is next started or stopped.
  void ApplyTexts();

  // Declared in menu order: each initialiser appends its item.
  QAction* const miOptions = addAction(QString());
  QAction* const miStartShared = addAction(QString());
  QAction* const miSeparator1 = addSeparator();
  QAction* const miAbout = addAction(QString());
  QAction* const miHelp = addAction(QString());
  QAction* const miHomePage = addAction(QString());
  QAction* const miSubscribeToNews = addAction(QString());
  QAction* const miSendComments = addAction(QString());
  QAction* const miSeparator3 = addSeparator();
  QAction* const miExit = addAction(QString());

  // Not in the menu until ShowServerItems.
  QAction* const miCopyAddress;

  // The menu's images: the built-in ones first, loaded icon files behind them.
  QList<QIcon> ilMenu;

  // Shows Start/Stop server and adds Copy address after it. Called once the
  // images are given (LoadTrayMenuIcons numbers the ten items above), so
  // the images and icon files of the other items stay where they were.
  void ShowServerItems();
};

// Gives every item of menu its image: the icon file folder + "TrayIconNN.ico"
// (NN the item's position) when it exists and reads as an icon, appended to
// ilMenu; otherwise, for shown items that are not separators, the built-in
// images of ilMenu in menu order; no image for the rest.
void LoadTrayMenuIcons(const QString& folder, QMenu& menu, QList<QIcon>& ilMenu);

}  // namespace gui
