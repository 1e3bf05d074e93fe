#pragma once
// The application's global state: every table that the window thread and
// the session threads share, each guarded by its own lock.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <functional>
#include <string>

#include "settings/guarded_config.h"
#include "settings/text_settings.h"
#include "binding/activity_log.h"
#include "binding/connections.h"
#include "shares/guarded_virtual_dir.h"

namespace app {

struct AppState {
  shares::GuardedVirtualDIR shares;
  binding::ConnectionTable connections;
  binding::ActivityLog log;
  settings::GuardedConfig config;
  settings::GuardedTextSettings textSettings;
  std::string sharesFile;        // the settings folder + "anonymous.shr"
  std::string configFile;        // the settings folder + the executable's name with ".cfg"
  std::string textSettingsFile;  // the settings folder + the executable's name with ".ini"
  // A desktop session, which a first start joins (see below). A headless
  // server has no session to start with.
  bool desktop = true;
  // Load found no settings file.
  bool firstStart = false;
  // --web-port: the web side's port for this run instead of the [Web] one.
  std::optional<uint16_t> webPortOverride;

  // Loads the shares file, sorted by date added, and the settings files.
  void Load();
  // The first start of the copy that runs on a desktop writes the autostart
  // entry, as the default settings ask; a copy that only hands its command
  // line over leaves the session alone.
  void StartWithSessionOnFirstStart() const;
  // Saves the share table to the shares file; a failure is reported.
  void SaveShares() const;
  // The same, but a failure is returned (the file and the system's reason)
  // instead of reported; empty when the table was saved.
  std::string TrySaveShares() const;
  // Writes the settings record and the text settings to their files.
  void SaveConfig() const;

  // Tells the user that a save failed (the old file is kept): on standard
  // error unless the window layer shows it instead.
  std::function<void(const std::string& message)> ReportSaveError = [](const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
  };
};

}  // namespace app
