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
  // An existing folder the user chose; empty when cancelled.
  std::function<QString(QWidget* owner, const QString& title)> ChooseFolder;
  // A file name to write to; empty when cancelled.
  std::function<QString(QWidget* owner, const SaveFileRequest& request)> ChooseSaveFile;
  // Failures are the desktop's business: nothing is reported.
  std::function<void(const QUrl& target)> Open;
};

// The program's desktop; starts with the real dialogs and opener.
Desktop& TheDesktop();

}  // namespace gui
