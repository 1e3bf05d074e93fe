/*
 * Puts a recording desktop in place of the program's, turns rows and columns into mouse clicks at
 * computed points, and builds a window over files in a temporary folder. The desktop, the language
 * list and the autostart entry are shared by the whole process, so constructors and destructors
 * set and restore them in pairs. A test makes the fixture, adjusts its state, calls Show and only
 * then clicks, since the click points come from the laid-out widgets.
 */
#include "gui/window/window_fixture.h"

#include <QDir>
#include <QHeaderView>
#include <QTest>

#include "platform/autostart.h"
#include "texts/texts.h"

// The old desktop is copied before any handler is replaced, and the destructor puts that copy
// back. The handlers hold this, so they must not outlive the object.
FakeDesktop::FakeDesktop() : saved_(gui::TheDesktop()) {
  gui::Desktop& desktop = gui::TheDesktop();
  desktop.Warning = [this](QWidget* owner, const QString& caption, const QString& text) {
    warnings.append({caption, text, owner});
  };
  desktop.Inform = [this](QWidget* owner, const QString& caption, const QString& text) {
    notes.append({caption, text, owner});
  };
  desktop.ChooseFolder = [this](QWidget*, const QString& title, const QString& start) {
    folderTitle = title;
    folderStart = start;
    return folderAnswer;
  };
  desktop.ChooseSaveFile = [this](QWidget*, const gui::SaveFileRequest& request) {
    saveRequest = request;
    return saveAnswer;
  };
  desktop.Open = [this](const QUrl& target) {
    opened.append(target);
    return openerInstalled;
  };
}

FakeDesktop::~FakeDesktop() { gui::TheDesktop() = saved_; }

// The point is the middle of the section in viewport coordinates, so a scrolled header works too:
// a section at 100 that is 80 wide is clicked at x = 140.
void ClickHeader(QTreeWidget& list, int column) {
  QHeaderView* header = list.header();
  const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
}

void ClickRow(QTreeWidget& list, int row) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(row)).center());
}

void DoubleClickRow(QTreeWidget& list, int row) {
  const QPoint point = list.visualItemRect(list.topLevelItem(row)).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, point);
}

// An empty cell still gets its separator, so a row whose last of four cells is empty ends in "|",
// as in "a|b|c|".
QStringList Rows(const QTreeWidget& list) {
  QStringList rows;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < list.columnCount(); ++c) cells << list.topLevelItem(i)->text(c);
    rows << cells.join(u'|');
  }
  return rows;
}

// The file paths and the languages are set before the window is made, because the window is built
// over them. An autostart entry left by an earlier test is removed for the same reason.
WindowFixture::WindowFixture(texts::LanguageList languages) {
  state.sharesFile = File("anonymous.shr");
  state.configFile = File("AmbrelFTPserver.cfg");
  state.textSettingsFile = File("AmbrelFTPserver.ini");
  texts::Languages() = std::move(languages);
  texts::ApplyLanguage("");
  platform::RemoveAutostartEntry();
  state.webPortOverride = 0;  // any free port: tests never need a fixed one
  window = std::make_unique<gui::TfFTPServerMain>(state, tray, 0);
}

// The window goes first, while the state, the tray and the languages it was built with are still
// there.
WindowFixture::~WindowFixture() {
  window.reset();
  texts::Languages() = texts::LanguageList{};
  texts::ApplyLanguage("");
  platform::RemoveAutostartEntry();
}

std::string WindowFixture::Folder(const std::string& name) const {
  QDir(dir.path()).mkpath(QString::fromStdString(name));
  return File(name);
}

// A failed QVERIFY here marks the test as failed but returns only from Show, so the calling test
// runs on.
void WindowFixture::Show() {
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void WindowFixture::ClickPage(int page) {
  gui::PageList& pages = *window->lvConfigMenu;
  QTest::mouseClick(pages.viewport(), Qt::LeftButton, {}, pages.visualItemRect(pages.item(page)).center());
}
