/*
 * Sets up server tests whose files are real ones below a temporary folder. A test shares
 * sub-folders, changes settings, acts as a client and then looks at the disk, the tables or the
 * recorded events. The handlers work on the same share table, settings, connection table and log
 * that the test can reach, so either side sees the other's changes.
 */
#pragma once
// The engine with the real file-system handlers over a share table of
// temporary folders, and events that record what they were told.
#include <mutex>
#include <vector>

#include "settings/guarded_config.h"
#include "binding/file_system_binding.h"
#include "shares/guarded_virtual_dir.h"
#include "support/server_fixture.h"
#include "support/temp_folder.h"

class RecordingEvents : public binding::Events {
 public:
  void ClientLoggedIn(const std::string& user, const std::string& address) override {
    Add("login:" + user + "@" + address);
  }
  void ConnectionsChanged() override { Add("connections"); }
  void SharesChanged() override { Add("shares"); }
  void LogLineWritten() override { Add("log line"); }
  void AddressBanned(const std::string& address) override { Add("banned:" + address); }
  void ListenFailed(const std::string& reason) override { Add("listen failed:" + reason); }
  std::vector<std::string> Calls() const;

 private:
  void Add(const std::string& call);
  // Mutable because Calls is const and still has to lock.
  mutable std::mutex lock_;
  std::vector<std::string> calls_;
};

class BindingTest : public ServerTest {
 protected:
  BindingTest();
  ~BindingTest() override;
  // Adds a share over a sub-folder of `data` (created).
  void Share(const std::string& name, const std::string& folder, uint32_t flags);
  // A plain function pointer takes only lambdas without captures; a test that needs a captured
  // value calls config.Update itself.
  void Settings(void (*change)(settings::FTPServerConfig&));
  void OpenLoggedIn(FtpClient& client);
  std::string List(FtpClient& client, const std::string& command);
  void Upload(FtpClient& client, const std::string& command, const std::string& data);

  TempFolder data;
  shares::GuardedVirtualDIR shares;
  settings::GuardedConfig config;
  binding::ConnectionTable connections;
  binding::ActivityLog log;
  RecordingEvents told;
  // Declared last, because it is built with references to the members above and must be destroyed
  // before them.
  binding::FileSystemBinding handlers{shares, config, connections, log, told};
};
