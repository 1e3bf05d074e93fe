#include "app/app_state.h"

#include "platform/executable_path.h"

namespace app {

void AppState::Load() {
  if (sharesFile.empty()) sharesFile = platform::ExecutableFolder() + "anonymous.shr";
  if (configFile.empty()) configFile = ConfigFileName();
  shares.Edit([this](shares::VirtualDIR& table) {
    table.Load(sharesFile, "anonymous");
    table.Sort(shares::VD_SORT_ADDED, shares::VD_ASCENDING);
  });
  FTPServerConfig settings;
  ReadConfig(settings, configFile);
  config.Set(settings);
}

void AppState::SaveShares() const {
  shares.View([this](const shares::VirtualDIR& table) { return table.Save(sharesFile); });
}

void AppState::SaveConfig() const { WriteConfig(config.Get(), configFile); }

}  // namespace app
