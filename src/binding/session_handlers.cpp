// Login, the end of a connection and the command log.
#include "binding/file_system_binding.h"
#include "ftp/server.h"
#include "ftp/session.h"
#include "ui/texts.h"

namespace binding {

void FileSystemBinding::FTPServerUserLogin(ftp::TFTPServerThread& ASender, const std::string& AUsername,
                                           const std::string&, bool& AAuthenticated) {
  ASender.LoginUser = "anonymous";
  AAuthenticated = true;  // rights belong to the shares, not to users
  if (ASender.WorkingDir.empty()) ASender.WorkingDir = "/";
  if (!config_.Get().ShowConnectBaloon) return;
  using ui::TextKey;
  const std::string text = ui::Text(TextKey::msgConnected) + ":\n" + ui::Text(TextKey::msgUserName) + " - " +
                           AUsername + "\n" + ui::Text(TextKey::msgUserIP) + " - " +
                           ASender.Connection().Peer().address + "\n";
  window_.ShowBalloon(5000, text);
}

void FileSystemBinding::FTPServerDisconnect(ftp::TFTPServerThread& AThread) {
  if (connections_.Remove(AThread.Connection().Peer().address)) window_.RefreshConnections();
}

void FileSystemBinding::FTPServerBeforeCommandHandler(ftp::TFTPServer&, const std::string& AData,
                                                      ftp::TFTPServerThread& AThread) {
  WriteLogLine(AThread.Connection().Peer().address, AData);
}

void FileSystemBinding::WriteLogLine(const std::string& ip, const std::string& line) {
  const app::FTPServerConfig config = config_.Get();
  if (!config.LoggingToFile) return;
  if (log_.WriteLogLine(app::FieldText(config.LogFile), ip, line)) window_.EnableLogButtons();
}

}  // namespace binding
