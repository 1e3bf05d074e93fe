#pragma once
// What the windows hand over to the desktop: warning boxes, the folder and
// file choosers, and opening documents and web pages with their default
// program. Each is one replaceable function, so that tests can answer them.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace gui {

struct SaveFileRequest {
  QString folder;         // where the chooser starts
  QStringList filters;    // e.g. "Log file (*.log)"
  QString defaultSuffix;  // appended to a name typed without one
};

struct Desktop {
  // A warning box with an OK button over its window (none: on its own).
  std::function<void(QWidget* owner, const QString& caption, const QString& text)> Warning;
  // A note beside its window that does not wait for an answer.
  std::function<void(QWidget* owner, const QString& caption, const QString& text)> Inform;
  // An existing folder the user chose, starting at start (when it exists);
  // empty when cancelled.
  std::function<QString(QWidget* owner, const QString& title, const QString& start)> ChooseFolder;
  // A file name to write to; empty when cancelled.
  std::function<QString(QWidget* owner, const SaveFileRequest& request)> ChooseSaveFile;
  // Opens with the desktop's default program; false when none could.
  std::function<bool(const QUrl& target)> Open;
};

// The program's desktop; starts with the real dialogs and opener.
Desktop& TheDesktop();

// Opens a file of the program (help, log) with the desktop's default
// program, or tells the person in a warning box that none is installed.
void OpenFile(QWidget* owner, const QString& path);

}  // namespace gui
