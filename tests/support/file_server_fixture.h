#pragma once
// The engine with simple file events over a temporary folder ("/" is the
// folder itself), so transfers can be tested without the real binding.
#include "support/server_fixture.h"
#include "support/temp_folder.h"

class FileServerTest : public ServerTest {
 protected:
  FileServerTest();
  // Sessions use `root` until they end, so the server stops first.
  ~FileServerTest() override;
  std::string Local(const std::string& virtual_path) const;

  // Logged-in client.
  void OpenLoggedIn(FtpClient& client);

  TempFolder root;
};
