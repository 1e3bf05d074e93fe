#include "gui/handed_requests.h"

#include "app/share_edits.h"
#include "app/startup.h"
#include "gui/dialogs/share_dialog.h"
#include "gui/qt_text.h"

namespace gui {

namespace {

// Owned by the window, so it goes with it; shown even while the window is hidden.
void OpenAddDialog(TfFTPServerMain& window, app::AppState& state, const std::string& folder) {
  auto* dialog = new TfShares(state.shares, &window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QText(texts::TextKey::msgAddShare));
  dialog->ePath->setText(QString::fromStdString(folder));
  QObject::connect(dialog, &QDialog::accepted, &window, [&window, &state] {
    state.SaveShares();
    window.SharesChanged();
  });
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace

platform::InstanceAnswer HandleHandedRequest(TfFTPServerMain& window, app::AppState& state, int message,
                                             const std::string& payload) {
  using Verb = app::ShareRequest::Verb;
  if (message == app::WM_RELOADACCESS) {
    window.ReloadAccess();
    return {};
  }
  const std::optional<app::ShareRequest> request = app::DecodeRequest(message, payload);
  if (!request) return {2, "The running copy does not know this request; is it another version?"};
  if (request->verb == Verb::kShow) {
    window.ReloadShares();
    window.miOptionsClick();  // shows it or brings it forward, and returns at once
    return {};
  }
  if (request->verb == Verb::kAdd) {
    if (std::string why = app::FolderAddRefusal(state, request->folder); !why.empty()) {
      window.miOptionsClick();  // where the person sees the shares as they are
      return {1, why};
    }
    OpenAddDialog(window, state, request->folder);
    return {0, "The running copy asks in its window under which name to share " + request->folder + "."};
  }
  platform::InstanceAnswer answer = app::ApplyShareRequest(state, *request);
  if (answer.code == 0 && app::ChangesShares(*request)) {
    app::ReportHandedChange(state, answer.text);
    window.SharesChanged();
  }
  return answer;
}

}  // namespace gui
