/*
 * Supplies the real dialogs and opener behind the replaceable desktop functions. Warnings and
 * choosers run their own event loop and return once answered, while notes return at once. One
 * shared table holds these functions, and opening a file goes through it too, so a replacement
 * also decides what happens there.
 */
#include "gui/desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "gui/qt_text.h"

namespace gui {
namespace {

void ShowWarning(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner);
  box.exec();
}

void ShowNote(QWidget* owner, const QString& caption, const QString& text) {
  // Allocated on the heap because show() returns at once: a local box would be destroyed as the
  // function ends. Closing it deletes it.
  auto* box = new QMessageBox(QMessageBox::Information, caption, text, QMessageBox::Ok, owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

QString ChooseExistingFolder(QWidget* owner, const QString& title, const QString& start) {
  return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
}

QString ChooseFileToWrite(QWidget* owner, const SaveFileRequest& request) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile accepts a name that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDirectory(request.folder);
  dialog.setNameFilters(request.filters);
  dialog.setDefaultSuffix(request.defaultSuffix);
  // The log is appended to, never overwritten: no need to warn.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace

Desktop& TheDesktop() {
  // Built on the first call and returned by reference, so an entry replaced by one caller stays
  // replaced for later ones.
  static Desktop desktop{ShowWarning, ShowNote, ChooseExistingFolder, ChooseFileToWrite,
                         [](const QUrl& target) { return QDesktopServices::openUrl(target); }};
  return desktop;
}

void OpenFile(QWidget* owner, const QString& path) {
  if (TheDesktop().Open(QUrl::fromLocalFile(path))) return;
  TheDesktop().Warning(owner, QText(texts::TextKey::msgExclamation),
                       QText(texts::TextKey::msgNoOpener) + "\n" + QDir::toNativeSeparators(path));
}

}  // namespace gui
