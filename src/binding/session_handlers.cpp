// Login, the end of a connection and the command log.
#include "binding/file_system_binding.h"
#include "ftp/server.h"
#include "ftp/session.h"

namespace binding {

void FileSystemBinding::FTPServerUserLogin(ftp::TFTPServerThread& ASender, const std::string& AUsername,
                                           const std::string&, bool& AAuthenticated) {
  ASender.LoginUser = "anonymous";
  AAuthenticated = true;  // rights belong to the shares, not to users
  if (ASender.WorkingDir.empty()) ASender.WorkingDir = "/";
  events_.ClientLoggedIn(AUsername, ASender.Connection().Peer().address);
}

void FileSystemBinding::FTPServerDisconnect(ftp::TFTPServerThread& AThread) {
  if (connections_.Remove(AThread.Connection().Peer().address)) events_.ConnectionsChanged();
}

void FileSystemBinding::FTPServerBeforeCommandHandler(ftp::TFTPServer&, const std::string& AData,
                                                      ftp::TFTPServerThread& AThread) {
  WriteLogLine(AThread.Connection().Peer().address, AData);
}

void FileSystemBinding::WriteLogLine(const std::string& ip, const std::string& line) {
  const settings::FTPServerConfig config = config_.Get();
  if (!config.LoggingToFile) return;
  if (log_.WriteLogLine(settings::FieldText(config.LogFile), ip, line)) events_.LogLineWritten();
}

}  // namespace binding
