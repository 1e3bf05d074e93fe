// Login, the end of a connection and the command log.
#include <ctime>

#include "binding/file_system_binding.h"
#include "ftp/server.h"
#include "ftp/session.h"

namespace binding {

namespace {

PasswordState PasswordStateOf(const ftp::TFTPServerThread& session) {
  if (session.Server().PasswordNeed() == ftp::TPasswordNeed::Never) return PasswordState::NotAsked;
  return session.PasswordGiven ? PasswordState::Given : PasswordState::NotGiven;
}

}  // namespace

FileSystemBinding::FileSystemBinding(shares::GuardedVirtualDIR& shares, const settings::GuardedConfig& config,
                                     ConnectionTable& connections, ActivityLog& log, Events& events)
    : shares_(shares), config_(config), connections_(connections), log_(log), events_(events) {
  // Told once per opening of the file: the log buttons need no more.
  log_.SetFileStartedHandler([this] { events_.LogLineWritten(); });
}

FileSystemBinding::~FileSystemBinding() { log_.SetFileStartedHandler({}); }

void FileSystemBinding::FTPServerUserLogin(ftp::TFTPServerThread& ASender, const std::string& AUsername,
                                           const std::string&, bool& AAuthenticated) {
  ASender.LoginUser = "anonymous";
  AAuthenticated = true;  // rights belong to the shares (and to the access password), not to users
  if (ASender.WorkingDir.empty()) ASender.WorkingDir = "/";
  const std::string& address = ASender.Connection().Peer().address;
  const PasswordState password = PasswordStateOf(ASender);
  if (password != PasswordState::NotAsked)
    WriteLogLine(address, password == PasswordState::Given ? "Logged in with the password."
                                                           : "Logged in without the password: files are read-only.");
  connections_.LoggedIn(ASender.Id, address, AUsername, std::time(nullptr), password);
  connections_.SetPath(ASender.Id, address, ASender.WorkingDir);
  events_.ConnectionsChanged();
  events_.ClientLoggedIn(AUsername, address);
}

void FileSystemBinding::FTPServerAddressRefused(const std::string& AAddress) {
  WriteLogLine(AAddress, "Refused: the address is outside the local networks.");
}

void FileSystemBinding::FTPServerAddressBanned(const std::string& AAddress) {
  WriteLogLine(AAddress, "Banned after too many failed logins.");
  events_.AddressBanned(AAddress);
}

void FileSystemBinding::FTPServerDisconnect(ftp::TFTPServerThread& AThread) {
  if (connections_.Remove(AThread.Id)) events_.ConnectionsChanged();
}

void FileSystemBinding::FTPServerBeforeCommandHandler(ftp::TFTPServer&, const std::string& AData,
                                                      ftp::TFTPServerThread& AThread) {
  WriteLogLine(AThread.Connection().Peer().address, AData);
}

void FileSystemBinding::WriteLogLine(const std::string& ip, const std::string& line) {
  log_.WriteLogLine(config_, ip, line);
}

}  // namespace binding
