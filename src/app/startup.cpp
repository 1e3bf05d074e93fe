#include "app/startup.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "app/share_edits.h"
#include "platform/data_locations.h"
#include "texts/languages.h"
#include "texts/texts.h"

namespace app {

void ReloadShares(AppState& state) {
  state.shares.Edit([&](shares::VirtualDIR& table) {
    const int column = table.sortColumn(), direction = table.sortDirection();
    table.Load(state.sharesFile, "anonymous");
    table.Sort(column, direction);
  });
}

void ReloadAccess(AppState& state) {
  const settings::AccessSettings access = settings::ReadTextSettings(state.textSettingsFile).Access;
  state.textSettings.Update([&](settings::TextSettings& s) { s.Access = access; });
}

void PrintAnswer(const platform::InstanceAnswer& answer) {
  if (answer.text.empty()) return;
  const char* end = answer.text.ends_with('\n') ? "" : "\n";
  std::fprintf(answer.code == 0 ? stdout : stderr, "%s%s", answer.text.c_str(), end);
}

namespace {

void ChooseLanguage(const settings::FTPServerConfig& config) {
  texts::LanguageList& languages = texts::Languages();
  languages = texts::FindLanguages(platform::Locations().dataFolder);
  languages.LangIndex = texts::MatchLanguage(languages, settings::FieldText(config.Language));
  texts::ApplyLanguage(languages.LangFiles[languages.LangIndex]);
}

// Sends the requests to the running copy and prints its answers; the
// highest code. None when no copy answers.
std::optional<int> HandOver(const std::vector<ShareRequest>& requests) {
  int code = 0;
  bool first = true;
  for (const ShareRequest& request : requests) {
    std::optional<platform::InstanceAnswer> answer =
        platform::SendInstanceMessage(kInstanceSocketName, RequestMessage(request), RequestPayload(request));
    if (!answer && first) return std::nullopt;
    if (!answer) answer = platform::InstanceAnswer{1, "The running copy ended before it took every request."};
    PrintAnswer(*answer);
    code = std::max(code, answer->code);
    first = false;
  }
  return code;
}

// Carries out this copy's own requests; whether it goes on to run.
bool CarryOut(AppState& state, const std::vector<ShareRequest>& requests, const AddShareAction& add_share,
              int& code) {
  bool run = true;
  for (const ShareRequest& request : requests) {
    platform::InstanceAnswer answer;
    if (request.verb != ShareRequest::Verb::kAdd) {
      answer = ApplyShareRequest(state, request);
      run = false;  // the share verbs and /DELETE only change the shares
    } else if (std::string why = FolderAddRefusal(state, request.folder); !why.empty()) {
      answer = {1, why};
    } else {
      answer = add_share(request.folder);
    }
    PrintAnswer(answer);
    code = std::max(code, answer.code);
  }
  return run && code == 0;
}

}  // namespace

StartupOutcome StartUp(AppState& state, const std::vector<ShareRequest>& requests, const AddShareAction& add_share) {
  static const std::vector<ShareRequest> show = {ShareRequest{}};
  StartupOutcome outcome;
  // A copy that holds the lock but never answers (its channel could not
  // listen) is given a few seconds, not for ever.
  for (int unanswered = 0;; ++unanswered) {
    outcome.lock = std::make_unique<platform::InstanceLock>(kInstanceLockName);
    if (outcome.lock->Held()) break;
    outcome.lock.reset();  // this copy never releases the other's lock
    if (const std::optional<int> code = HandOver(requests.empty() ? show : requests)) return {false, *code, {}, {}};
    // The other copy is starting: it holds this lock until it listens, or
    // ends without running (then this one may become the running copy).
    { const platform::InstanceLock starting(kSharesFileLockName, platform::LockWait::Yes); }
    if (const std::optional<int> code = HandOver(requests.empty() ? show : requests)) return {false, *code, {}, {}};
    if (unanswered == 500) {
      std::fprintf(stderr, "Another copy of the program holds the instance lock but does not answer.\n");
      return {false, 1, {}, {}};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Copies started together take turns: the first to get here carries out
  // its requests and becomes the running copy; the others hand over to it.
  outcome.sharesLock = std::make_unique<platform::InstanceLock>(kSharesFileLockName, platform::LockWait::Yes);
  state.Load();
  ChooseLanguage(state.config.Get());
  outcome.run = CarryOut(state, requests, add_share, outcome.exitCode);
  state.SaveShares();
  if (outcome.run) state.StartWithSessionOnFirstStart();
  return outcome;
}

void ApplySavedLanguage() {
  settings::FTPServerConfig config;
  settings::ReadConfig(config, settings::ConfigFileName());  // the locale's language before a first start
  ChooseLanguage(config);
}

}  // namespace app
