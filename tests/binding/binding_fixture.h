#pragma once
// The engine with the real file-system handlers over a share table of
// temporary folders, and a window link that records what it was asked.
#include <mutex>
#include <vector>

#include "app/guarded_config.h"
#include "binding/file_system_binding.h"
#include "shares/guarded_virtual_dir.h"
#include "support/server_fixture.h"
#include "support/temp_folder.h"

class RecordingWindow : public binding::WindowLink {
 public:
  void RefreshConnections() override { Add("connections"); }
  void RefreshShares() override { Add("shares"); }
  void EnableLogButtons() override { Add("log buttons"); }
  void ShowBalloon(int, const std::string& text) override { Add("balloon:" + text); }
  std::vector<std::string> Calls() const;

 private:
  void Add(const std::string& call);
  mutable std::mutex lock_;
  std::vector<std::string> calls_;
};

class BindingTest : public ServerTest {
 protected:
  BindingTest();
  ~BindingTest() override;
  // Adds a share over a sub-folder of `data` (created).
  void Share(const std::string& name, const std::string& folder, uint32_t flags);
  void Settings(void (*change)(app::FTPServerConfig&));
  void OpenLoggedIn(FtpClient& client);
  std::string List(FtpClient& client, const std::string& command);
  void Upload(FtpClient& client, const std::string& command, const std::string& data);

  TempFolder data;
  shares::GuardedVirtualDIR shares;
  app::GuardedConfig config;
  binding::ConnectionTable connections;
  binding::ActivityLog log;
  RecordingWindow window;
  binding::FileSystemBinding handlers{shares, config, connections, log, window};
};
