#include "app/app_state.h"

#include "platform/executable_path.h"

namespace app {

void AppState::Load() {
  if (sharesFile.empty()) sharesFile = platform::ExecutableFolder() + "anonymous.shr";
  if (configFile.empty()) configFile = settings::ConfigFileName();
  shares.Edit([this](shares::VirtualDIR& table) {
    table.Load(sharesFile, "anonymous");
    table.Sort(shares::VD_SORT_ADDED, shares::VD_ASCENDING);
  });
  settings::FTPServerConfig record;
  settings::ReadConfig(record, configFile);
  config.Set(record);
}

void AppState::SaveShares() const {
  shares.View([this](const shares::VirtualDIR& table) { return table.Save(sharesFile); });
}

void AppState::SaveConfig() const { settings::WriteConfig(config.Get(), configFile); }

}  // namespace app
