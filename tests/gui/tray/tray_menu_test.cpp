// The tray menu: its items, captions in a language, and its images.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "gui/art/tray_images.h"
#include "gui/tray/tray_menu.h"
#include "gui/gui_test_registry.h"
#include "texts/texts.h"

namespace {

using gui::TrayMenu;
using texts::TextKey;

// One expected row of the menu. CheckItems compares the rows by position and Captions builds its
// list in the same order, so an item added to the menu needs its row at the same place here.
struct ItemCase {
  // A pointer to a member rather than to an action, so the one constant table serves whichever
  // menu a test creates, through menu.*item.
  QAction* const TrayMenu::*item;
  bool separator;
  // Also the expected enabled state, since a hidden item has to be disabled as well.
  bool visible;
  texts::TextKey caption;
};

// The menu in order; the caption of a separator is not read.
const ItemCase kItems[] = {
    {&TrayMenu::miOptions, false, true, texts::TextKey::msgTrayOptions},
    {&TrayMenu::miStartShared, false, false, texts::TextKey::msgTrayStartFTPServer},
    {&TrayMenu::miSeparator1, true, true, texts::TextKey::Count},
    {&TrayMenu::miAbout, false, true, texts::TextKey::msgTrayAbout},
    {&TrayMenu::miHelp, false, true, texts::TextKey::msgTrayHelp},
    {&TrayMenu::miHomePage, false, true, texts::TextKey::msgTrayWebSite},
    {&TrayMenu::miSubscribeToNews, false, false, texts::TextKey::msgTrayNews},
    {&TrayMenu::miSendComments, false, false, texts::TextKey::msgTrayComments},  // no address to send to
    {&TrayMenu::miSeparator3, true, true, texts::TextKey::Count},
    {&TrayMenu::miExit, false, true, texts::TextKey::msgTrayExit},
};

}  // namespace

class TrayMenuTest : public QObject {
  Q_OBJECT

  void CheckItems(const TrayMenu& menu, const QStringList& captions) {
    const QList<QAction*> actions = menu.actions();
    // Compared before the loop, because the loop indexes kItems by the menu's own count. A failed
    // compare leaves just this helper: the test is marked as failed, but the calling slot goes on.
    QCOMPARE(actions.size(), qsizetype(std::size(kItems)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
      const ItemCase& expected = kItems[i];
      QAction* action = menu.*expected.item;
      QCOMPARE(actions[i], action);
      QCOMPARE(action->isSeparator(), expected.separator);
      QCOMPARE(action->isVisible(), expected.visible);
      QCOMPARE(action->isEnabled(), expected.visible);  // the hidden items are disabled too
      // A separator has no caption to compare; its entry in captions is a filler that keeps the
      // positions equal.
      if (!expected.separator) QCOMPARE(action->text(), captions[i]);
      QCOMPARE(action->font().bold(), action == menu.miOptions);
    }
    // The bold font and the default action are set apart from each other in Qt, so both are
    // checked to point at Options.
    QCOMPARE(menu.defaultAction(), menu.miOptions);
  }

  // Switches the language that texts::Text reads from then on and returns the captions in it. The
  // switch outlasts the call, and a menu that already exists takes the new texts with ApplyTexts,
  // so callers call that next.
  static QStringList Captions(const QString& path) {
    texts::ApplyLanguage(path.toStdString());
    QStringList captions;
    for (const ItemCase& item : kItems)
      captions << (item.separator ? QString() : QString::fromStdString(texts::Text(item.caption)));
    return captions;
  }

 private slots:
  void itemsAndCaptionsFollowTheLanguage() {
    TrayMenu menu;
    const QString russian = QStringLiteral(AMBREL_LANG_SOURCE_DIR "/russian.lng");
    const QStringList russianCaptions = Captions(russian);
    // One caption is compared with a literal to prove that the language file was really read.
    // CheckItems takes its expected texts from the same source as the menu, so it would pass in
    // the wrong language too.
    QCOMPARE(russianCaptions[0], QStringLiteral("Параметры"));
    menu.ApplyTexts();
    CheckItems(menu, russianCaptions);

    // The way back is tested on the same menu, so captions left over from Russian would show up.
    const QStringList defaultCaptions = Captions(QString());
    QCOMPARE(defaultCaptions, QStringList({"Options", "Start FTP server", "", "About", "Help", "Home page",
                                           "Subscribe to news", "Send comments", "", "Exit"}));
    menu.ApplyTexts();
    CheckItems(menu, defaultCaptions);
  }

  void builtInImagesGoToShownItemsInOrder() {
    TrayMenu menu;
    // Five images for ten entries: those that are visible and not separators, namely Options,
    // About, Help, Home page and Exit.
    QCOMPARE(menu.ilMenu.size(), 5);
    QTemporaryDir folder;
    // The Icons folder is not created here, so there is no file to load and the list must keep its
    // five images.
    gui::LoadTrayMenuIcons(folder.path() + "/Icons/", menu, menu.ilMenu);
    QCOMPARE(menu.ilMenu.size(), 5);
    const QList<QAction*> shown = {menu.miOptions, menu.miAbout, menu.miHelp, menu.miHomePage, menu.miExit};
    // Copies of a QIcon share its cache key, so equal keys mean that the item carries this very
    // image from the list.
    for (qsizetype i = 0; i < shown.size(); ++i) QCOMPARE(shown[i]->icon().cacheKey(), menu.ilMenu[i].cacheKey());
    for (QAction* none :
         {menu.miStartShared, menu.miSeparator1, menu.miSubscribeToNews, menu.miSendComments, menu.miSeparator3})
      QVERIFY(none->icon().isNull());
  }

  // TrayIcon03.ico replaces only About's image; the garbage TrayIcon04.ico
  // leaves Help its built-in one; nothing after About shifts.
  void iconFileReplacesOnlyItsItem() {
    TrayMenu menu;
    QTemporaryDir folder;
    const QString icons = folder.path() + "/Icons/";
    // QTemporaryDir creates its own folder but not the one below it, and saving the image would
    // fail without that.
    QVERIFY(QDir().mkpath(icons));
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(icons + "TrayIcon03.ico", "ICO"));
    QFile garbage(icons + "TrayIcon04.ico");
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not an icon at all");
    // Closed before loading, so that the bytes are in the file and not still in QFile's buffer.
    garbage.close();

    // A copy from before the load, so the untouched items are compared with the icons they had at
    // the start.
    const QList<QIcon> builtIn = menu.ilMenu;
    gui::LoadTrayMenuIcons(icons, menu, menu.ilMenu);
    // The file's image is appended as index 5 and the built-in ones keep their places. The count
    // is 6 and not 7 because the unreadable file adds nothing.
    QCOMPARE(menu.ilMenu.size(), 6);
    QCOMPARE(menu.miAbout->icon().cacheKey(), menu.ilMenu[5].cacheKey());
    QCOMPARE(menu.miAbout->icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // Each item with its index in the built-in list; index 1 is left out because it belongs to
    // About, whose image was replaced.
    const std::pair<QAction*, int> keeps[] = {{menu.miOptions, 0}, {menu.miHelp, 2}, {menu.miHomePage, 3},
                                              {menu.miExit, 4}};
    for (const auto& [item, index] : keeps) QCOMPARE(item->icon().cacheKey(), builtIn[index].cacheKey());
  }

  // Every image stands out from a dark menu as from a light one.
  void imagesShowOnDarkAndLightMenus() {
    for (const QIcon& icon : gui::TrayMenuImages()) {
      // The greys have lightness 43 and 240. With a difference above 60 asked for, a pixel counts
      // on the dark menu from 104 up and on the light one from 179 down, so an image needs enough
      // pixels in both ranges.
      for (const QColor& menu : {QColor(0x2b, 0x2b, 0x2b), QColor(0xf0, 0xf0, 0xf0)}) {
        QImage shown(16, 16, QImage::Format_ARGB32);
        shown.fill(menu);
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the pixels are read.
        QPainter(&shown).drawPixmap(0, 0, icon.pixmap(16));
        int distinct = 0;
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x) distinct += std::abs(shown.pixelColor(x, y).lightness() - menu.lightness()) > 60;
        QVERIFY2(distinct >= 20, qPrintable(QStringLiteral("%1 pixels stand out on %2").arg(distinct).arg(menu.name())));
      }
    }
  }

  void artworkIsDrawnAtEverySize() {
    QList<QIcon> all = gui::TrayMenuImages();
    all.prepend(gui::ProgramIcon());
    for (const QIcon& icon : all) {
      for (int size : {16, 32, 48}) {
        const QImage image = icon.pixmap(size).toImage();
        // QIcon may return a smaller pixmap than asked for when it has no picture large enough, so
        // the size itself is checked.
        QCOMPARE(image.size(), QSize(size, size));
        int opaque = 0;
        for (int y = 0; y < size; ++y)
          for (int x = 0; x < size; ++x) opaque += image.pixelColor(x, y).alpha() > 128;
        // More than a tenth of the square must be mostly opaque. The division is a whole-number
        // one: at 16 pixels 256 / 10 gives 25, so 26 pixels are the least that pass.
        QVERIFY2(opaque > size * size / 10, "the image is nearly empty");
      }
    }
  }
};

AMBREL_GUI_TEST(TrayMenuTest);

#include "tray_menu_test.moc"
