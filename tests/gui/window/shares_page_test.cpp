// The shares page: the list mirrors the table, sorts by column, and Add,
// Change and Delete edit the table and save it at once, acting on the share
// shown in the selected row even when a session dropped shares meanwhile.
#include <QHeaderView>
#include <QTest>
#include <thread>

#include "gui/gui_test_registry.h"
#include "gui/dialogs/share_dialog.h"
#include "shares/virtual_dir.h"
#include "gui/art/window_images.h"
#include "gui/window/window_fixture.h"

namespace {

using shares::SystemTime;
using gui::TfShares;
using shares::VirtualDIR;
using shares::VirtualDIRItem;

const shares::SystemTime kAug2004{2004, 8, 3, 18, 11, 18, 12, 0};
const shares::SystemTime kMar2005{2005, 3, 2, 1, 9, 0, 0, 0};
const shares::SystemTime kJan2006{2006, 1, 0, 15, 8, 30, 0, 0};

struct SharesFixture : WindowFixture {
  // Three shares sorted by date as at start-up: alpha (read, hidden),
  // Beta (full control only), gamma (both).
  SharesFixture() {
    state.shares.Edit([this](shares::VirtualDIR& t) {
      t.Restore({shares::VD_FULLCONTROL, kMar2005, "Beta", Folder("b")});
      t.Restore({shares::VD_READ | shares::VD_FULLCONTROL, kJan2006, "gamma", Folder("c")});
      t.Restore({shares::VD_READ | shares::VD_HIDDEN, kAug2004, "alpha", Folder("a")});
      t.Sort(shares::VD_SORT_ADDED, shares::VD_ASCENDING);
    });
    Show();
  }
  gui::SharesPage& page() { return *window->tsShares; }
  gui::ReportList& list() { return *page().lvShares; }
  std::vector<shares::VirtualDIRItem> Table() const {
    return state.shares.View(
        [](const shares::VirtualDIR& t) { return std::vector<shares::VirtualDIRItem>(t.items().begin(), t.items().begin() + t.count()); });
  }
  QStringList Names() const {
    QStringList names;
    for (const shares::VirtualDIRItem& share : Table()) names << QString::fromStdString(share.name);
    return names;
  }
  // The shares file as it is on disk.
  QStringList SavedNames() const {
    shares::VirtualDIR saved;
    saved.Load(state.sharesFile, "anonymous");
    QStringList names;
    for (uint32_t i = 0; i < saved.count(); ++i) names << QString::fromStdString(saved.items()[i].name);
    return names;
  }
  qint64 HeaderMark(int column) { return list().headerItem()->icon(column).cacheKey(); }
  qint64 Image(int index) { return list().ilColumn[index].cacheKey(); }
};

bool SameShares(const std::vector<shares::VirtualDIRItem>& a, const std::vector<shares::VirtualDIRItem>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const shares::VirtualDIRItem& x, const shares::VirtualDIRItem& y) {
    return x.flags == y.flags && x.added == y.added && x.name == y.name && x.path == y.path;
  });
}

}  // namespace

class SharesPageTest : public QObject {
  Q_OBJECT

 private slots:
  void listMirrorsTheTable() {
    SharesFixture f;
    f.state.shares.Edit([](shares::VirtualDIR& t) { t.Restore({0, kJan2006, "none", "/srv/none"}); });
    f.page().FillSharesList();
    // The rights in words, not only in the row's small image.
    QCOMPARE(Rows(f.list()), QStringList({"18-08-2004|alpha|" + QString::fromStdString(f.File("a")) + "|Read only",
                                          "01-03-2005|Beta|" + QString::fromStdString(f.File("b")) + "|Full control",
                                          "15-01-2006|gamma|" + QString::fromStdString(f.File("c")) + "|Full control",
                                          "15-01-2006|none|/srv/none|"}));
    QCOMPARE(f.list().headerItem()->text(3), QStringLiteral("Rights"));
    QCOMPARE(f.list().topLevelItem(0)->icon(0).cacheKey(), f.Image(gui::kReadShare));
    QCOMPARE(f.list().topLevelItem(1)->icon(0).cacheKey(), f.Image(gui::kFullControlShare));
    QCOMPARE(f.list().topLevelItem(2)->icon(0).cacheKey(), f.Image(gui::kReadFullShare));
    QVERIFY(f.list().topLevelItem(3)->icon(0).isNull());
    QCOMPARE(f.HeaderMark(0), f.Image(gui::kAscendingMark));
    QCOMPARE(f.HeaderMark(1), f.Image(gui::kNoMark));

    // Rows alternate white and light grey, starting with white.
    const QImage shown = f.list().viewport()->grab().toImage();
    for (int row = 0; row < 4; ++row) {
      const QRect rect = f.list().visualItemRect(f.list().topLevelItem(row));
      const QColor expected = row % 2 ? QColor(240, 240, 240) : QColor(Qt::white);
      QCOMPARE(shown.pixelColor(rect.right() - 2, rect.center().y()), expected);
    }
  }

  void headerClicksSortAndMark() {
    SharesFixture f;
    ClickHeader(f.list(), 1);
    QCOMPARE(f.Names(), QStringList({"alpha", "Beta", "gamma"}));
    QCOMPARE(f.HeaderMark(0), f.Image(gui::kNoMark));
    QCOMPARE(f.HeaderMark(1), f.Image(gui::kAscendingMark));
    ClickHeader(f.list(), 1);
    QCOMPARE(f.Names(), QStringList({"gamma", "Beta", "alpha"}));
    QCOMPARE(f.HeaderMark(1), f.Image(gui::kDescendingMark));
    QCOMPARE(Rows(f.list()).front().section(u'|', 1, 1), QStringLiteral("gamma"));
    ClickHeader(f.list(), 2);
    QCOMPARE(f.Names(), QStringList({"alpha", "Beta", "gamma"}));  // paths .../a, .../b, .../c
    QCOMPARE(f.HeaderMark(1), f.Image(gui::kNoMark));
    QCOMPARE(f.HeaderMark(2), f.Image(gui::kAscendingMark));
    ClickHeader(f.list(), 3);  // by rights: read only first, the order kept among equals
    QCOMPARE(f.Names(), QStringList({"alpha", "Beta", "gamma"}));
    ClickHeader(f.list(), 3);
    QCOMPARE(f.Names(), QStringList({"Beta", "gamma", "alpha"}));
    QCOMPARE(f.HeaderMark(3), f.Image(gui::kDescendingMark));
    ClickHeader(f.list(), 0);  // another column: ascending again
    QCOMPARE(f.state.shares.View([](const shares::VirtualDIR& t) { return t.sortDirection(); }), 0);
  }

  void selectionEnablesChangeAndDelete() {
    SharesFixture f;
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QVERIFY(!f.page().sbChange->isEnabled());
    QVERIFY(!f.page().sbDelete->isEnabled());
    f.list().setFocus();
    ClickRow(f.list(), 1);
    QVERIFY(f.page().sbChange->isEnabled());
    QVERIFY(f.page().sbDelete->isEnabled());
    // Tab reaches the buttons, which act on the selection the list keeps.
    for (QToolButton* next : {f.page().sbAdd, f.page().sbChange, f.page().sbDelete}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
      QCOMPARE(f.list().selectedItems().size(), 1);
    }
    // Leaving them for another control drops the selection.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(f.list().selectedItems().isEmpty());
    QVERIFY(!f.page().sbChange->isEnabled());
    QVERIFY(!f.page().sbDelete->isEnabled());
    // The same from the list itself.
    f.list().setFocus();
    ClickRow(f.list(), 1);
    f.page().sbAdd->setFocus();
    f.window->bOK->setFocus(Qt::MouseFocusReason);
    QVERIFY(f.list().selectedItems().isEmpty());
  }

  void afterARefillChangeAndDeleteDoNothing() {
    SharesFixture f;
    f.list().setFocus();
    ClickRow(f.list(), 0);
    // A session drops a share whose folder is gone and asks for a refill.
    std::thread session([&f] {
      f.state.shares.Edit([](shares::VirtualDIR& t) { t.Delete(2); });
      f.window->SharesChanged();
    });
    session.join();
    QTRY_COMPARE(f.list().topLevelItemCount(), 2);
    QVERIFY(f.list().selectedItems().isEmpty());
    QVERIFY(!f.page().sbChange->isEnabled());
    QVERIFY(!f.page().sbDelete->isEnabled());
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_F2, Qt::Key_Return}) QTest::keyClick(&f.list(), key);  // Change would block in the dialog
    QCOMPARE(f.Names(), QStringList({"alpha", "Beta"}));
    QVERIFY(f.window->isVisible());  // Enter on the list is not the window's OK
  }

  // Insert adds, Delete removes, F2 and Enter change the selected share.
  void keysOnTheList_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");  // of the dialog that opens; empty: none
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Insert") << int(Qt::Key_Insert) << "Add share folder" << QStringList{"alpha", "Beta", "gamma"};
    QTest::newRow("Delete") << int(Qt::Key_Delete) << "" << QStringList{"alpha", "gamma"};
    QTest::newRow("F2") << int(Qt::Key_F2) << "Change share folder" << QStringList{"alpha", "Beta", "gamma"};
    QTest::newRow("Return") << int(Qt::Key_Return) << "Change share folder" << QStringList{"alpha", "Beta", "gamma"};
    QTest::newRow("Enter") << int(Qt::Key_Enter) << "Change share folder" << QStringList{"alpha", "Beta", "gamma"};
  }

  void keysOnTheList() {
    QFETCH(int, key);
    QFETCH(QString, title);
    QFETCH(QStringList, names);
    SharesFixture f;
    f.list().setFocus();
    ClickRow(f.list(), 1);  // Beta
    QString shown, name;
    WhenShown<TfShares>(f.window.get(), [&](TfShares& dialog) {
      shown = dialog.windowTitle();
      name = dialog.eName->text();
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QTest::keyClick(&f.list(), Qt::Key(key));
    QCOMPARE(shown, title);
    if (title.startsWith("Change")) QCOMPARE(name, QStringLiteral("Beta"));
    QCOMPARE(f.Names(), names);
    QVERIFY(f.window->isVisible());
  }

  void changeThenCancelRestoresTheShare() {
    SharesFixture f;
    ClickHeader(f.list(), 1);  // by name
    const auto before = f.Table();
    ClickRow(f.list(), 0);
    bool seen = false;
    WhenShown<TfShares>(f.window.get(), [&](TfShares& dialog) {
      seen = true;
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Change share folder"));
      QCOMPARE(dialog.ePath->text(), QString::fromStdString(f.File("a")));
      QCOMPARE(dialog.eName->text(), QStringLiteral("alpha"));  // the stored name, not one derived
      QVERIFY(!dialog.cbFullControl->isChecked());
      QVERIFY(dialog.bOK->isEnabled());  // the share is out of the table while the dialog is open
      QCOMPARE(f.Names(), QStringList({"Beta", "gamma"}));
      QTest::keyClick(dialog.eName, Qt::Key_Escape);
    });
    QTest::mouseClick(f.page().sbChange, Qt::LeftButton);
    QVERIFY(seen);
    QVERIFY(SameShares(f.Table(), before));  // date, hidden bit and order kept
    QCOMPARE(Rows(f.list()).front().section(u'|', 1, 1), QStringLiteral("alpha"));
    // Escape leaves the share selected, for the next command.
    QVERIFY(f.list().topLevelItem(0)->isSelected());
    QVERIFY(f.page().sbChange->isEnabled());
    QVERIFY(!QFile::exists(QString::fromStdString(f.state.sharesFile)));  // nothing saved
  }

  void changeThenOkDatesTheShareTodayAndSaves() {
    SharesFixture f;
    bool seen = false;
    WhenShown<TfShares>(f.window.get(), [&seen](TfShares& dialog) {
      seen = true;
      dialog.eName->selectAll();
      QTest::keyClicks(dialog.eName, QStringLiteral("first"));
      QTest::mouseClick(dialog.cbFullControl, Qt::LeftButton, {}, QPoint(6, dialog.cbFullControl->height() / 2));
      QTest::mouseClick(dialog.bOK, Qt::LeftButton);
    });
    // A double click on a row is Change.
    DoubleClickRow(f.list(), 0);
    QVERIFY(seen);
    // Today's date moves it behind the others; the hidden bit is gone.
    QCOMPARE(f.Names(), QStringList({"Beta", "gamma", "first"}));
    const shares::VirtualDIRItem changed = f.Table().back();
    QCOMPARE(changed.flags, shares::VD_READ | shares::VD_FULLCONTROL);
    QCOMPARE(changed.added.Year, shares::LocalNow().Year);
    QCOMPARE(f.SavedNames(), f.Names());
    QCOMPARE(Rows(f.list()).last().section(u'|', 1, 1), QStringLiteral("first"));
    QVERIFY(f.list().topLevelItem(2)->isSelected());  // the changed share stays selected
  }

  void addAndDeleteSaveAtOnce() {
    SharesFixture f;
    const QString folder = QString::fromStdString(f.Folder("d"));
    WhenShown<TfShares>(f.window.get(), [&folder](TfShares& dialog) {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Add share folder"));
      QVERIFY(dialog.ePath->text().isEmpty());
      QTest::keyClicks(dialog.ePath, folder);
      QTest::mouseClick(dialog.bOK, Qt::LeftButton);
    });
    QTest::mouseClick(f.page().sbAdd, Qt::LeftButton);
    QCOMPARE(f.SavedNames(), QStringList({"alpha", "Beta", "gamma", "d"}));
    QCOMPARE(f.list().topLevelItemCount(), 4);

    f.list().setFocus();
    ClickRow(f.list(), 1);
    QTest::mouseClick(f.page().sbDelete, Qt::LeftButton);  // no confirmation
    QCOMPARE(f.SavedNames(), QStringList({"alpha", "gamma", "d"}));
    QCOMPARE(f.list().topLevelItemCount(), 3);

    // A cancelled Add still saves and refills.
    WhenShown<TfShares>(f.window.get(), [](TfShares& dialog) { dialog.reject(); });
    QTest::mouseClick(f.page().sbAdd, Qt::LeftButton);
    QCOMPARE(f.list().topLevelItemCount(), 3);
  }

  // A session dropped a share above the selected row before the list was
  // refilled: the buttons act on the share the row shows, not on its index.
  void buttonsActOnTheShareShownAfterASessionDrop() {
    SharesFixture f;
    f.list().setFocus();
    ClickRow(f.list(), 1);  // Beta
    std::thread([&f] { f.state.shares.Edit([](shares::VirtualDIR& t) { t.Delete(0); }); }).join();
    QTest::mouseClick(f.page().sbDelete, Qt::LeftButton);
    QCOMPARE(f.Names(), QStringList({"gamma"}));

    SharesFixture g;
    g.list().setFocus();
    ClickRow(g.list(), 2);  // gamma
    std::thread([&g] { g.state.shares.Edit([](shares::VirtualDIR& t) { t.Delete(0); }); }).join();
    WhenShown<TfShares>(g.window.get(), [&g](TfShares& dialog) {
      QCOMPARE(dialog.eName->text(), QStringLiteral("gamma"));
      QCOMPARE(g.Names(), QStringList({"Beta"}));
      dialog.reject();
    });
    QTest::mouseClick(g.page().sbChange, Qt::LeftButton);
    QCOMPARE(g.Names(), QStringList({"Beta", "gamma"}));

    // The share itself is gone: nothing opens, the list shows the table.
    g.list().setFocus();
    ClickRow(g.list(), 0);
    std::thread([&g] { g.state.shares.Edit([](shares::VirtualDIR& t) { t.Delete(0); }); }).join();
    QTest::mouseClick(g.page().sbChange, Qt::LeftButton);
    QCOMPARE(Rows(g.list()).size(), 1);
    QCOMPARE(g.Names(), QStringList({"gamma"}));
  }

  // A second instance added a share to the file: the reload keeps the sort,
  // and the rows follow it.
  void reloadKeepsTheSortOrder() {
    SharesFixture f;
    ClickHeader(f.list(), 1);
    ClickHeader(f.list(), 1);  // by name, descending
    f.state.SaveShares();
    shares::VirtualDIR other;
    other.Load(f.state.sharesFile, "anonymous");
    other.Add("delta", f.Folder("d"), shares::VD_READ);
    other.Save(f.state.sharesFile);

    f.window->ReloadShares();
    QCOMPARE(f.Names(), QStringList({"gamma", "delta", "Beta", "alpha"}));
    QStringList shown;
    for (const QString& row : Rows(f.list())) shown << row.section(u'|', 1, 1);
    QCOMPARE(shown, f.Names());
    QCOMPARE(f.HeaderMark(1), f.Image(gui::kDescendingMark));

    f.list().setFocus();
    ClickRow(f.list(), 1);
    QTest::mouseClick(f.page().sbDelete, Qt::LeftButton);
    QCOMPARE(f.Names(), QStringList({"gamma", "Beta", "alpha"}));
  }
};

AMBREL_GUI_TEST(SharesPageTest);

#include "shares_page_test.moc"
