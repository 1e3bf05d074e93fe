// Login, the end of a connection and the command log.
#include <ctime>

#include "binding/file_system_binding.h"
#include "ftp/server.h"
#include "ftp/session.h"

namespace binding {

void FileSystemBinding::FTPServerUserLogin(ftp::TFTPServerThread& ASender, const std::string& AUsername,
                                           const std::string&, bool& AAuthenticated) {
  ASender.LoginUser = "anonymous";
  AAuthenticated = true;  // rights belong to the shares, not to users
  if (ASender.WorkingDir.empty()) ASender.WorkingDir = "/";
  const std::string& address = ASender.Connection().Peer().address;
  connections_.LoggedIn(ASender.Id, address, AUsername, std::time(nullptr));
  connections_.SetPath(ASender.Id, address, ASender.WorkingDir);
  events_.ConnectionsChanged();
  events_.ClientLoggedIn(AUsername, address);
}

void FileSystemBinding::FTPServerDisconnect(ftp::TFTPServerThread& AThread) {
  if (connections_.Remove(AThread.Id)) events_.ConnectionsChanged();
}

void FileSystemBinding::FTPServerBeforeCommandHandler(ftp::TFTPServer&, const std::string& AData,
                                                      ftp::TFTPServerThread& AThread) {
  WriteLogLine(AThread.Connection().Peer().address, AData);
}

void FileSystemBinding::WriteLogLine(const std::string& ip, const std::string& line) {
  // Told once per opening of the file: the log buttons need no more.
  if (log_.WriteLogLine(config_, ip, line) == ActivityLog::Written::FileStarted) events_.LogLineWritten();
}

}  // namespace binding
