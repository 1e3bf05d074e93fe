// The share dialog: the name follows the typed path, names in use are
// refused, and OK checks the folder before it adds the share.
#include <QSet>
#include <QTest>

#include "gui/gui_test_registry.h"
#include "gui/dialogs/share_dialog.h"
#include "gui/window/window_fixture.h"
#include "texts/texts.h"

namespace {

using gui::TfShares;

// A share table and the folders its shares may point to.
struct DialogFixture {
  // The dialog member is already built when "Music" is added here, so its checks have to read the
  // table as it is at the time of typing or of OK, not as it was at construction.
  DialogFixture() { table.Edit([this](shares::VirtualDIR& t) { t.Add("Music", Folder("music"), shares::VD_READ); }); }
  std::string Folder(const std::string& name) const { return fixture.Folder(name); }
  // Copies the items out of the View call, so a test can keep them while the dialog goes on
  // changing the table. Only the first count() items are taken.
  std::vector<shares::VirtualDIRItem> Shares() const {
    return table.View([](const shares::VirtualDIR& t) {
      return std::vector<shares::VirtualDIRItem>(t.items().begin(), t.items().begin() + t.count());
    });
  }

  // The order of these members matters: they are built from the top and destroyed from the bottom,
  // so the dialog goes before the table it refers to, and both go before the fixture.
  WindowFixture fixture;  // the temporary folder and the fake desktop
  shares::GuardedVirtualDIR table;
  TfShares dialog{table};
};

// Edits by key events, as a user does, because QLineEdit reports setText differently: textEdited
// is sent for keys only. An empty text leaves the field empty.
void Retype(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

}  // namespace

// Qt Test runs a slot once for each row of the slot with the same name and "_data". Tests build
// their own DialogFixture, so they start from a table that holds just "Music" and no edit carries
// over.
class ShareDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void nameFollowsTheTypedPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("last component") << "/home/user/Rock" << "Rock";
    QTest::newRow("final slash skipped") << "/home/user/Rock/" << "Rock";
    QTest::newRow("root alone") << "/" << "";
    // One final slash is dropped before the last component is taken, so "/home/user//" becomes
    // "/home/user/" with nothing after its last slash.
    QTest::newRow("two final slashes") << "/home/user//" << "";
    QTest::newRow("no slash") << "Rock" << "Rock";
    QTest::newRow("colon is ordinary") << "/mnt/C:" << "C:";
    QTest::newRow("network path") << "//server/public" << "public";
    QTest::newRow("blank inside") << "/srv/My Music" << "My Music";
    // A name in use gives way to the first free one, so that OK can add it.
    QTest::newRow("name in use") << "/srv/Music" << "Music (2)";
    // The comparison ignores case, but the proposed name keeps the case of the path.
    QTest::newRow("in use in another case") << "/srv/music" << "music (2)";
  }

  void nameFollowsTheTypedPath() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    DialogFixture f;
    f.dialog.show();
    // These folders need not exist: while typing, the name and the state of OK come from the text
    // alone, and the disk is looked at when OK is pressed.
    QTest::keyClicks(f.dialog.ePath, path);
    QCOMPARE(f.dialog.eName->text(), name);
    QCOMPARE(f.dialog.bOK->isEnabled(), !name.isEmpty());
  }

  void typedNameIsKeptAndOkAddsTheShare() {
    DialogFixture f;
    const QString rock = QString::fromStdString(f.Folder("Rock"));
    f.dialog.show();
    QTest::keyClicks(f.dialog.ePath, rock);
    QCOMPARE(f.dialog.eName->text(), QStringLiteral("Rock"));
    Retype(f.dialog.eName, QStringLiteral("Songs"));
    // Clicks near the left edge, since a check box can be wider than its caption and does not
    // react to a click beyond it.
    QTest::mouseClick(f.dialog.cbFullControl, Qt::LeftButton, {}, QPoint(6, f.dialog.cbFullControl->height() / 2));
    QTest::mouseClick(f.dialog.bOK, Qt::LeftButton);

    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(f.fixture.desktop.warnings.isEmpty());
    const auto shares = f.Shares();
    QCOMPARE(shares.size(), size_t(2));
    // The new share is appended, so index 0 is still the fixture's "Music".
    QCOMPARE(shares[1].name, std::string("Songs"));
    QCOMPARE(QString::fromStdString(shares[1].path), rock);
    QCOMPARE(shares[1].flags, shares::VD_READ | shares::VD_FULLCONTROL);
  }

  void namesInUseDisableOk_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same name") << "Music" << false;
    QTest::newRow("other case") << "mUSIC" << false;
    // The test adds "off" as a disabled share, and a disabled share does not reserve its name.
    QTest::newRow("only a disabled share's") << "OFF" << true;
    // Not cut to "music" as a client's "-la" option would be.
    QTest::newRow("ends in -la") << "music-la" << true;
    QTest::newRow("new") << "Video" << true;
    QTest::newRow("empty") << "" << false;
  }

  // A name in use says so beside the greyed OK; an empty one needs no words.
  void namesInUseDisableOk() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    DialogFixture f;
    f.table.Edit([](shares::VirtualDIR& t) { t.Add("off", "/srv/off", shares::VD_READ | shares::VD_DISABLED); });
    f.dialog.show();
    // The path stays empty here, so OK depends on the name alone; an empty path is refused later,
    // when OK is pressed.
    QTest::keyClicks(f.dialog.eName, name);
    QCOMPARE(f.dialog.bOK->isEnabled(), accepted);
    // A child widget counts as visible only while its window is shown, so the dialog has to be
    // shown before this check.
    QCOMPARE(f.dialog.lNameTaken->isVisible(), !accepted && !name.isEmpty());
    QCOMPARE(f.dialog.lNameTaken->text(), QStringLiteral("Another share already has this name."));
  }

  void okRefusesAndStays_data() {
    QTest::addColumn<QString>("path");  // "<tmp>" stands for the temporary folder
    // An empty name in a row leaves the one derived from the path.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("pathAfter");
    QTest::newRow("missing folder, trimmed") << "<tmp>/gone/" << "" << "Folder not exists!" << "<tmp>/gone";
    QTest::newRow("empty path with a name") << "" << "Name" << "Folder not exists!" << "";
    QTest::newRow("a file, not a folder") << "<tmp>/AmbrelFTPserver.cfg" << "" << "Folder not exists!"
                                          << "<tmp>/AmbrelFTPserver.cfg";
    // Folders are compared without regard to case, so "MUSIC" is refused although it exists as a
    // separate folder beside the shared "music".
    QTest::newRow("shared in other case") << "<tmp>/MUSIC" << "other" << "Folder already shared!" << "<tmp>/MUSIC";
    // "n" is one byte in UTF-8, so 260 of them are one byte over the limit.
    QTest::newRow("name too long") << "<tmp>/video" << QString(260, u'n')
                                   << "Name or path too long (at most 259 bytes each)!" << "<tmp>/video";
    // The path is normalised before the table is searched: "./video/../music/" becomes "music",
    // which is shared already.
    QTest::newRow("shared, spelled otherwise") << "<tmp>/./video/../music/" << "other" << "Folder already shared!"
                                               << "<tmp>/music";
    const QString badName = "A share name may not be blank, \".\" or \"..\", hold \"/\", or begin or end with a space!";
    // These names leave OK enabled, unlike a name in use or an empty one, and are refused with a
    // warning on the click. Two spaces are not an empty name.
    for (const char* name : {"a/b", ".", "..", "  ", " video", "video "})
      QTest::newRow(qPrintable(QStringLiteral("name \"%1\"").arg(name))) << "<tmp>/video" << name << badName
                                                                        << "<tmp>/video";
  }

  void okRefusesAndStays() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, warning);
    QFETCH(QString, pathAfter);
    DialogFixture f;
    const QString tmp = f.fixture.dir.path();
    // Called for the folder it makes: rows about bad names need an existing folder, or they would
    // be refused for the missing one.
    f.Folder("video");
    // Linux paths are case-sensitive, so "MUSIC" is a folder of its own.
    f.Folder("MUSIC");
    // The temporary QFile closes at the end of the statement and leaves an empty file for the "not
    // a folder" row.
    QFile(tmp + "/AmbrelFTPserver.cfg").open(QIODevice::WriteOnly);
    const auto before = f.Shares();
    f.dialog.show();
    QTest::keyClicks(f.dialog.ePath, QString(path).replace("<tmp>", tmp));
    if (!name.isEmpty()) Retype(f.dialog.eName, name);
    QTest::mouseClick(f.dialog.bOK, Qt::LeftButton);

    // Exactly one warning: a refusal ends the attempt, so a second failing check adds no further
    // message.
    QCOMPARE(f.fixture.desktop.warnings.size(), 1);
    QCOMPARE(f.fixture.desktop.warnings[0].caption, QStringLiteral("Warning!"));
    QCOMPARE(f.fixture.desktop.warnings[0].text, warning);
    QVERIFY(f.dialog.isVisible());
    // The field shows the normalised path even after a refusal.
    QCOMPARE(f.dialog.ePath->text(), QString(pathAfter).replace("<tmp>", tmp));
    QCOMPARE(f.Shares().size(), before.size());
  }

  void fullTableRefusesWithAWarning() {
    DialogFixture f;
    // "Music" already counts as one, so the names run from "s1" up and stay distinct. The shares
    // all point to "/srv", which works because Add itself takes a folder twice; if it refused,
    // count() would stop growing and the loop would not end.
    f.table.Edit([](shares::VirtualDIR& t) {
      while (t.count() < shares::VD_MAX_SHARES) t.Add("s" + std::to_string(t.count()), "/srv", shares::VD_READ);
    });
    f.dialog.show();
    QTest::keyClicks(f.dialog.ePath, QString::fromStdString(f.Folder("video")));
    QTest::mouseClick(f.dialog.bOK, Qt::LeftButton);
    QCOMPARE(f.fixture.desktop.warnings.size(), 1);
    QCOMPARE(f.fixture.desktop.warnings[0].text, QStringLiteral("No more folders can be shared (at most 1024)!"));
    QVERIFY(f.dialog.isVisible());
  }

  // OK stores the folder normalised; a typed name stays, a derived one
  // follows the normalised folder and must still pass the name check.
  void okNormalisesTheFolder_data() {
    QTest::addColumn<QString>("path");  // below the temporary folder
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");  // empty: nothing added
    // "video//" derives an empty name, which disables OK, so this row has to type one.
    QTest::newRow("trailing slashes, typed name") << "video//" << "Films" << "video" << "Films";
    QTest::newRow("dots, derived name") << "./video/../video" << "" << "video" << "video";
    // While typed, the path ends in ".." and so does the name. OK turns the path into "other" and
    // derives the name anew before checking it; checking the old name would refuse the share.
    QTest::newRow("derived \"..\" follows") << "video/../other/x/.." << "" << "other" << "other";
    // The typed path gives the name "."; the normalised one gives "music", which "Music" already
    // holds in another case, hence the number.
    QTest::newRow("derived name taken: numbered") << "other/music/." << "" << "other/music" << "music (2)";
  }

  void okNormalisesTheFolder() {
    QFETCH(QString, path);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, name);
    DialogFixture f;
    f.Folder("video");
    f.Folder("other/x");
    f.Folder("other/music");
    const QString tmp = f.fixture.dir.path() + "/";
    f.dialog.show();
    // The keys arrive one by one, so the derived name is worked out again after each of them.
    QTest::keyClicks(f.dialog.ePath, tmp + path);
    if (!typed.isEmpty()) Retype(f.dialog.eName, typed);
    QTest::mouseClick(f.dialog.bOK, Qt::LeftButton);
    QCOMPARE(f.dialog.ePath->text(), tmp + stored);
    QVERIFY(f.fixture.desktop.warnings.isEmpty());
    QCOMPARE(f.dialog.isVisible(), name.isEmpty());
    QCOMPARE(f.Shares().size(), size_t(name.isEmpty() ? 1 : 2));
    if (name.isEmpty()) return;
    // A new share goes to the end of the table, so back() is the one just added.
    QCOMPARE(QString::fromStdString(f.Shares().back().path), tmp + stored);
    QCOMPARE(QString::fromStdString(f.Shares().back().name), name);
  }

  // A typed name (or the one a Change opener set) survives a new path; an
  // emptied name follows the path again.
  void typedNameSurvivesAPathChange() {
    DialogFixture f;
    f.dialog.show();
    QTest::keyClicks(f.dialog.ePath, QStringLiteral("/srv/Rock"));
    Retype(f.dialog.eName, QStringLiteral("Songs"));
    // Retype empties the path before typing the new one, so the typed name also has to outlast an
    // empty path.
    Retype(f.dialog.ePath, QStringLiteral("/srv/Jazz"));
    QCOMPARE(f.dialog.eName->text(), QStringLiteral("Songs"));
    // Clearing the name hands it back to the path, and the next path edit fills it again.
    Retype(f.dialog.eName, QString());
    Retype(f.dialog.ePath, QStringLiteral("/srv/Blues"));
    QCOMPARE(f.dialog.eName->text(), QStringLiteral("Blues"));

    // Set up as an opener would do it, with setText before the dialog is shown. "Tunes" differs
    // from the derived "Rock", so the dialog has to treat it as typed.
    TfShares change(f.table);
    change.ePath->setText(QStringLiteral("/srv/Rock"));
    change.eName->setText(QStringLiteral("Tunes"));
    change.show();
    // A real edit, leaving "/srv/Roc"; a name that still followed the path would now be "Roc".
    QTest::keyClick(change.ePath, Qt::Key_Backspace);
    QCOMPARE(change.eName->text(), QStringLiteral("Tunes"));
  }

  void folderChooserFillsPathAndName() {
    DialogFixture f;
    f.dialog.show();
    // The fake desktop returns this answer in place of a real chooser and records the title and
    // start folder it was asked for.
    f.fixture.desktop.folderAnswer = QStringLiteral("/srv/pictures");
    QTest::mouseClick(f.dialog.bSelectDir, Qt::LeftButton);
    QCOMPARE(f.fixture.desktop.folderTitle, QStringLiteral("Select directory"));
    QCOMPARE(f.fixture.desktop.folderStart, QString());  // nothing typed yet
    QCOMPARE(f.dialog.ePath->text(), QStringLiteral("/srv/pictures"));
    QCOMPARE(f.dialog.eName->text(), QStringLiteral("pictures"));
    // It opens where the typed path leads, not in the working folder.
    QTest::mouseClick(f.dialog.bSelectDir, Qt::LeftButton);
    QCOMPARE(f.fixture.desktop.folderStart, QStringLiteral("/srv/pictures"));

    // An empty answer stands for cancelling and must not clear the path.
    f.fixture.desktop.folderAnswer.clear();  // cancelled
    QTest::mouseClick(f.dialog.bSelectDir, Qt::LeftButton);
    QCOMPARE(f.dialog.ePath->text(), QStringLiteral("/srv/pictures"));

    f.fixture.desktop.folderAnswer = QStringLiteral("/");  // the root has no name of its own
    QTest::mouseClick(f.dialog.bSelectDir, Qt::LeftButton);
    // "pictures" was derived, not typed, so the root replaces it with an empty name, and that
    // disables OK.
    QCOMPARE(f.dialog.eName->text(), QString());
    QVERIFY(!f.dialog.bOK->isEnabled());
  }

  void tabOrderAndCancel() {
    DialogFixture f;
    f.dialog.show();
    f.dialog.activateWindow();
    // Focus is reported only for the active window; without this wait focusWidget() could be null
    // in the loop below.
    QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
    // The path also yields the name "video", which enables OK. Tab skips disabled buttons, so with
    // empty fields the order below would not hold.
    QTest::keyClicks(f.dialog.ePath, QStringLiteral("/srv/video"));
    const QList<QWidget*> order = {f.dialog.bSelectDir, f.dialog.eName, f.dialog.cbFullControl,
                                   f.dialog.bOK,        f.dialog.bCancel, f.dialog.ePath};
    // Key events do not move the focus to their target, so the first step also shows that the
    // dialog opens with the focus in the path field. The last step closes the ring there.
    for (QWidget* next : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::mouseClick(f.dialog.bCancel, Qt::LeftButton);
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
    QCOMPARE(f.Shares().size(), size_t(1));
  }

  // Alt and a letter of a caption reach its control, in either language.
  void altLettersReachTheControls_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "";
    QTest::newRow("Russian") << AMBREL_LANG_SOURCE_DIR "/russian.lng";
  }

  void altLettersReachTheControls() {
    QFETCH(QString, language);
    DialogFixture f;  // its window fixture starts from the built-in texts
    // The language is global and the captions are taken when the dialog is built, so it is set
    // just for the constructor and put back at once, before a failing check could leave the test
    // early.
    texts::ApplyLanguage(language.toStdString());
    TfShares dialog(f.table);
    texts::ApplyLanguage("");
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Letters must differ in lower case: two controls with one letter make the shortcut ambiguous
    // in Qt, and neither is simply triggered.
    QSet<QChar> letters;
    for (QWidget* control : QList<QWidget*>{dialog.lPath, dialog.lName, dialog.cbFullControl, dialog.bOK, dialog.bCancel}) {
      const QString caption = control->property("text").toString();
      const qsizetype mark = caption.indexOf(u'&');
      QVERIFY2(mark >= 0 && mark + 1 < caption.size(), qPrintable(caption));
      const QChar letter = caption[mark + 1].toLower();
      QVERIFY2(!letters.contains(letter), qPrintable(caption));
      letters.insert(letter);
    }
    // Sent with its text: QTest maps only ASCII keys to text, not Cyrillic letters.
    const auto alt = [&dialog](QWidget* control) {
      // For a caption such as "&Name" mnemonic() gives Alt+N. The key code is the capital letter,
      // so the text sent with it is lowered.
      const QKeyCombination key = QKeySequence::mnemonic(control->property("text").toString())[0];
      QTest::sendKeyEvent(QTest::Click, &dialog, key.key(), QString(QChar(key.key())).toLower(),
                          key.keyboardModifiers());
    };
    // A label takes no focus itself; its shortcut passes the focus to its buddy, the name field.
    alt(dialog.lName);
    QCOMPARE(QApplication::focusWidget(), dialog.eName);
    alt(dialog.cbFullControl);
    // A button's shortcut plays an animated click that takes effect a moment later, so the check
    // retries instead of reading the state at once.
    QTRY_VERIFY(dialog.cbFullControl->isChecked());
    alt(dialog.lPath);
    QCOMPARE(QApplication::focusWidget(), dialog.ePath);
  }

  // Enter is OK from the fields, Escape is Cancel.
  void enterAndEscape() {
    DialogFixture f;
    f.dialog.show();
    QTest::keyClicks(f.dialog.ePath, QString::fromStdString(f.Folder("video")));
    // The line edit lets Return through to the dialog, which presses its default button.
    QTest::keyClick(f.dialog.eName, Qt::Key_Return);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.Shares().size(), size_t(2));

    TfShares other(f.table);
    other.show();
    // The folder exists and is not shared yet, so OK would add it; the count staying at 2 is the
    // work of Escape.
    QTest::keyClicks(other.ePath, QString::fromStdString(f.Folder("audio")));
    QTest::keyClick(other.ePath, Qt::Key_Escape);
    QVERIFY(!other.isVisible());
    QCOMPARE(other.result(), int(QDialog::Rejected));
    QCOMPARE(f.Shares().size(), size_t(2));
  }
};

AMBREL_GUI_TEST(ShareDialogTest);

#include "share_dialog_test.moc"
