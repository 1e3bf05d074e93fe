#pragma once
// What the window and dialog tests share: a desktop that answers the
// dialogs, a tray that records balloons, a helper that acts in a modal
// dialog once it is up, and a window over a state in a temporary folder.
#include <QApplication>
#include <QList>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "gui/tray/tray_balloon.h"
#include "gui/desktop.h"
#include "texts/languages.h"
#include "gui/window/main_window.h"

// Replaces the program's desktop while it lives.
class FakeDesktop {
 public:
  FakeDesktop();
  ~FakeDesktop();

  struct Warning {
    QString caption, text;
    QWidget* owner = nullptr;
  };
  QList<Warning> warnings;
  QList<Warning> notes;  // the boxes that do not wait
  QString folderAnswer;  // what the folder chooser returns ("" = cancelled)
  QString folderTitle;   // the title it was shown with
  QString folderStart;   // and where it started
  QString saveAnswer;    // what the save-file chooser returns
  gui::SaveFileRequest saveRequest;
  QList<QUrl> opened;
  bool openerInstalled = true;  // what opening answers

 private:
  gui::Desktop saved_;
};

struct RecordingBalloon : gui::TrayBalloon {
  QList<QString> texts;
  void ShowBalloon(int, const std::string& text) override { texts.append(QString::fromStdString(text)); }
};

// Runs act on the next modal dialog of type Dialog once it is shown; a
// dialog that act leaves open (a failed check) is cancelled, so that the test
// goes on. The watch ends with context, so a test that fails before the
// dialog shows cannot leave it to act in a later test.
template <typename Dialog>
void WhenShown(QObject* context, std::function<void(Dialog&)> act) {
  auto* timer = new QTimer(context);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  timer->start(10);
}

// A double click as the mouse makes it: press and release, then the
// second press that the system turns into a double click.
void DoubleClickRow(QTreeWidget& list, int row);

// Clicks the header of column of a list, as the mouse does.
void ClickHeader(QTreeWidget& list, int column);
// Clicks a row of a list.
void ClickRow(QTreeWidget& list, int row);
// The cells of every row, joined with "|" per row.
QStringList Rows(const QTreeWidget& list);

// A state whose files lie in a temporary folder, with the built-in texts,
// and the window over it, not shown and its server not started.
struct WindowFixture {
  // languages: the list the window offers (the window reads it when made).
  explicit WindowFixture(texts::LanguageList languages = {});
  ~WindowFixture();

  std::string File(const std::string& name) const { return (dir.path() + "/" + QString::fromStdString(name)).toStdString(); }
  // A new folder in the temporary folder, for shares that must exist.
  std::string Folder(const std::string& name) const;
  // Shows the window as the tray does, but without waiting for it to close.
  void Show();
  // Clicks the page list's entry of page.
  void ClickPage(int page);

  FakeDesktop desktop;
  QTemporaryDir dir;
  app::AppState state;
  RecordingBalloon tray;
  std::unique_ptr<gui::TfFTPServerMain> window;
};
