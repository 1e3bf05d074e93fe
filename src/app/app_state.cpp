/*
 * Fills the shared tables from the shares file and the two settings files, and writes them back.
 * Load comes first: it fills in the file names that the save methods need and sets firstStart, on
 * which the autostart step depends. ShowHiddenFiles is kept in both settings files: the text file
 * wins when loading, the record when saving.
 */
#include "app/app_state.h"

#include <stdexcept>

#include "platform/autostart.h"
#include "platform/data_locations.h"
#include "platform/executable_path.h"
#include "platform/replace_file.h"

namespace app {

void AppState::Load() {
  if (sharesFile.empty()) sharesFile = platform::SettingsFile("anonymous.shr");
  if (configFile.empty()) configFile = settings::ConfigFileName();
  if (textSettingsFile.empty()) textSettingsFile = settings::TextSettingsFileName();
  // Needs the final names, so it follows the defaults above.
  for (const std::string* file : {&sharesFile, &configFile, &textSettingsFile}) platform::RemoveAbandonedSaves(*file);
  shares.Edit([this](shares::VirtualDIR& table) {
    table.Load(sharesFile, "anonymous");
    table.Sort(shares::VD_SORT_ADDED, shares::VD_ASCENDING);
  });
  settings::FTPServerConfig record;
  firstStart = !settings::ReadConfig(record, configFile);
  textSettings.Set(settings::ReadTextSettings(textSettingsFile));
  // The text file is the one a person edits: what it says wins.
  if (const std::optional<bool> hidden = textSettings.Get().ShowHiddenFiles) record.ShowHiddenFiles = *hidden;
  config.Set(record);
  log.SetMaxSize(textSettings.Get().Limits.LogMaxSize);
}

void AppState::StartWithSessionOnFirstStart() const {
  if (!firstStart || !desktop || !config.Get().LoadAtWindowsStartup) return;
  const std::string executable = platform::ExecutablePath();
  if (!executable.empty()) platform::WriteAutostartEntry(executable);
}

void AppState::SaveShares() const {
  if (const std::string error = TrySaveShares(); !error.empty()) ReportSaveError(error);
}

// Only a runtime_error becomes the returned text; an exception of another type passes on to the
// caller.
std::string AppState::TrySaveShares() const {
  try {
    shares.View([this](const shares::VirtualDIR& table) { return table.Save(sharesFile); });
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return {};
}

void AppState::SaveConfig() const {
  try {
    settings::WriteConfig(config.Get(), configFile);
  } catch (const std::runtime_error& e) {
    ReportSaveError(e.what());
  }
  // Reached even when the record could not be written, so one failing file does not keep the other
  // from being saved. The change is made on a copy, which goes to the file but not back into
  // textSettings.
  settings::TextSettings text = textSettings.Get();
  text.ShowHiddenFiles = config.Get().ShowHiddenFiles != 0;  // both files tell the same
  if (!settings::WriteTextSettings(text, textSettingsFile))
    ReportSaveError("Cannot save " + textSettingsFile);
}

}  // namespace app
