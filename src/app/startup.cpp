#include "app/startup.h"

#include "app/command_line.h"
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

namespace {

void ChooseLanguage(const AppState& state) {
  texts::LanguageList& languages = texts::Languages();
  languages = texts::FindLanguages(platform::Locations().dataFolder);
  languages.LangIndex = texts::MatchLanguage(languages, settings::FieldText(state.config.Get().Language));
  texts::ApplyLanguage(languages.LangFiles[languages.LangIndex]);
}

}  // namespace

StartupOutcome StartUp(AppState& state, const std::vector<std::string>& args,
                       const std::function<bool(const std::string&)>& add_share) {
  StartupOutcome outcome;
  CommandLineFlags flags;
  outcome.lock = std::make_unique<platform::InstanceLock>(kInstanceLockName);
  bool running_copy = false;
  if (!outcome.lock->Held()) {
    running_copy = platform::InstanceAnswers(kInstanceSocketName);
    flags.showWindow = true;
    outcome.lock.reset();  // this copy never releases the other's lock
  }
  {
    // Copies started together (one "Open with" on several folders) take
    // turns: each reads the shares file, changes it and writes it back
    // before the next one reads it, so no copy's share is lost.
    const platform::InstanceLock shares_file(kSharesFileLockName, platform::LockWait::Yes);
    state.Load();
    ChooseLanguage(state);
    ProcessCommandLine(args, state, flags, add_share);
    state.SaveShares();
  }
  if (running_copy) {
    platform::SendInstanceMessage(kInstanceSocketName, WM_RELOADSHARES);
    if (flags.showWindow) platform::SendInstanceMessage(kInstanceSocketName, WM_SHOWOPTIONS);
    return outcome;
  }
  outcome.run = !flags.end;
  return outcome;
}

}  // namespace app
