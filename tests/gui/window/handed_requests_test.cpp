// A later start's requests in the running copy's window: /ADD opens the
// share dialog there and returns at once, and the window's own edits and
// the handed-over ones keep each other's shares in every order.
#include <QTest>
#include <algorithm>

#include "app/share_request.h"
#include "gui/dialogs/share_dialog.h"
#include "gui/gui_test_registry.h"
#include "gui/handed_requests.h"
#include "gui/window/window_fixture.h"

namespace {

using gui::TfShares;
using Verb = app::ShareRequest::Verb;

// Sends a request the way a later start does: as a message number and a payload that the handler
// has to decode again. So each test here also covers that the encoding and the decoding fit
// together.
platform::InstanceAnswer Hand(WindowFixture& f, const app::ShareRequest& request) {
  return gui::HandleHandedRequest(*f.window, f.state, app::RequestMessage(request), app::RequestPayload(request));
}

// The dialog the hand-over opened for folder.
TfShares* DialogFor(WindowFixture& f, const std::string& folder) {
  // Closed dialogs can still be children of the window, so only a visible one with the right
  // folder counts. With no match the result is null, which callers check or rely on not getting.
  for (TfShares* dialog : f.window->findChildren<TfShares*>())
    if (dialog->isVisible() && dialog->ePath->text().toStdString() == folder) return dialog;
  return nullptr;
}

// Takes the list by value and sorts that copy, so the comparisons do not depend on the order in
// which the shares were added.
QStringList Sorted(QStringList names) {
  names.sort();
  return names;
}

// Loads the file into a fresh table, so it shows what was really saved and not what the window
// holds in memory.
QStringList SavedNames(const WindowFixture& f) {
  shares::VirtualDIR saved;
  saved.Load(f.state.sharesFile, "anonymous");
  QStringList names;
  for (uint32_t i = 0; i < saved.count(); ++i) names << QString::fromStdString(saved.items()[i].name);
  return Sorted(names);
}

}  // namespace

class HandedRequestsTest : public QObject {
  Q_OBJECT

 private slots:
  void addOpensTheDialogAndReturns() {
    WindowFixture f;
    const std::string folder = f.Folder("Music");
    // The fields are the verb, the folder, the share's name and whether it gets full control. The
    // name is left empty here, and the dialog proposes the folder's own name, "Music".
    const platform::InstanceAnswer answer = Hand(f, {Verb::kAdd, folder, {}, false});
    QCOMPARE(answer.code, 0);
    TfShares* dialog = DialogFor(f, folder);
    QVERIFY(dialog);
    QVERIFY(!dialog->isModal());  // the window and its tray stay usable
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Add share folder"));
    QCOMPARE(dialog->eName->text(), QStringLiteral("Music"));
    QVERIFY(!QFile::exists(QString::fromStdString(f.state.sharesFile)));  // nothing shared before OK
    dialog->bOK->click();
    QCOMPARE(SavedNames(f), QStringList{"Music"});
    // Asked again, the folder is shared already: refused with the reason, no dialog.
    const platform::InstanceAnswer again = Hand(f, {Verb::kAdd, folder, {}, false});
    // Code 0 means the request was taken, 1 that it was refused with a reason in the text, and 2,
    // as the last test shows, that the message is unknown.
    QCOMPARE(again.code, 1);
    QVERIFY(again.text.find("already shared") != std::string::npos);
  }

  // Four rows for two independent choices: which dialog opens first and which one is confirmed
  // first.
  void ownEditAndHandOverInEveryOrder_data() {
    QTest::addColumn<bool>("handedOpensFirst");
    QTest::addColumn<bool>("ownOkFirst");
    QTest::newRow("own opens, own OK first") << false << true;
    QTest::newRow("own opens, handed OK first") << false << false;
    QTest::newRow("handed opens, own OK first") << true << true;
    QTest::newRow("handed opens, handed OK first") << true << false;
  }

  void ownEditAndHandOverInEveryOrder() {
    QFETCH(bool, handedOpensFirst);
    QFETCH(bool, ownOkFirst);
    WindowFixture f;
    f.Show();
    const std::string own = f.Folder("own"), handed = f.Folder("handed");
    // A QPointer turns null when the dialog is deleted, so the check further down notices if the
    // handed-over dialog went away together with the window's own one.
    QPointer<TfShares> handedDialog;
    const auto handOver = [&] {
      QCOMPARE(Hand(f, {Verb::kAdd, handed, {}, false}).code, 0);
      handedDialog = DialogFor(f, handed);
    };
    if (handedOpensFirst) handOver();
    bool shown = false;
    // Set up before the click on Add, because its steps have to run while the window's own dialog
    // is open. By the time the click returns, that dialog has been confirmed.
    WhenShown<TfShares>(f.window.get(), [&](TfShares& dialog) {
      shown = true;
      if (!handedOpensFirst) handOver();
      dialog.ePath->setText(QString::fromStdString(own));
      // Here the other share is stored while the own dialog is still open. Had that dialog saved
      // the table as it was when it opened, "handed" would be lost.
      if (!ownOkFirst) handedDialog->bOK->click();
      dialog.bOK->click();
    });
    QTest::mouseClick(f.window->tsShares->sbAdd, Qt::LeftButton);
    // Without this, a dialog that did not open would leave the steps above unrun and show up
    // merely as a puzzling difference in the names.
    QVERIFY(shown);
    QVERIFY(handedDialog);
    if (ownOkFirst) handedDialog->bOK->click();
    QCOMPARE(SavedNames(f), QStringList({"handed", "own"}));
    // The file is right as soon as both dialogs are confirmed, but the list may be refilled later
    // through the event loop, so its count is waited for.
    QTRY_COMPARE(f.window->tsShares->lvShares->topLevelItemCount(), 2);
  }

  // The verbs without a dialog change the window's table, its file and its list.
  void sharesVerbsActAtOnce() {
    WindowFixture f;
    f.Show();
    QCOMPARE(Hand(f, {Verb::kAddShare, f.Folder("up"), "Upload", true}).code, 0);
    QCOMPARE(SavedNames(f), QStringList{"Upload"});
    QTRY_COMPARE(f.window->tsShares->lvShares->topLevelItemCount(), 1);
    const platform::InstanceAnswer list = Hand(f, {Verb::kListShares, {}, {}, false});
    // One line for each share: name, folder and access, parted by tabs and closed by a line break.
    QCOMPARE(QString::fromStdString(list.text), QString::fromStdString("Upload\t" + f.Folder("up") + "\tfull control\n"));
    // The share was added as "Upload"; removing it as "upload" shows that the name is matched
    // without regard to case.
    QCOMPARE(Hand(f, {Verb::kRemoveShare, {}, "upload", false}).code, 0);
    QCOMPARE(SavedNames(f), QStringList{});
    QTRY_COMPARE(f.window->tsShares->lvShares->topLevelItemCount(), 0);
    QCOMPARE(gui::HandleHandedRequest(*f.window, f.state, 99, "").code, 2);  // unknown: refused
  }
};

AMBREL_GUI_TEST(HandedRequestsTest);
#include "handed_requests_test.moc"
