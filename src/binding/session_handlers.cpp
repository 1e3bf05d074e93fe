// Login, the end of a connection, refused addresses, listen failures and the
// command log.
#include <chrono>
#include <ctime>

#include "binding/file_system_binding.h"
#include "ftp/server.h"
#include "ftp/session.h"

namespace binding {

namespace {

// Never is tested first, so PasswordGiven has no say when no password is asked for.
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

// The handler set in the constructor captures this, so it must be gone before the object is.
FileSystemBinding::~FileSystemBinding() { log_.SetFileStartedHandler({}); }

// Accepts every login that gets here and ignores the password argument. The session is shown as
// "anonymous", while the connection table and the login event get the name the client typed.
bool FileSystemBinding::LogIn(ftp::TFTPServerThread& session, const std::string& user, const std::string&) {
  session.LoginUser = "anonymous";
  if (session.WorkingDir.empty()) session.WorkingDir = "/";
  const std::string& address = session.Connection().Peer().address;
  const PasswordState password = PasswordStateOf(session);
  if (password != PasswordState::NotAsked)
    WriteLogLine(address, password == PasswordState::Given ? "Logged in with the password."
                                                           : "Logged in without the password: files are read-only.");
  // The table gets both the login and the path before the events go out, so a listener that reads
  // it finds them there.
  connections_.LoggedIn(session.Id, address, user, std::time(nullptr), password);
  connections_.SetPath(session.Id, address, session.WorkingDir);
  events_.ConnectionsChanged();
  events_.ClientLoggedIn(user, address);
  return true;
}

void FileSystemBinding::AddressRefused(const std::string& address) {
  WriteLogLine(address, "Refused: the address is outside the local networks.");
}

void FileSystemBinding::AddressBanned(const std::string& address) {
  WriteLogLine(address, "Banned after too many failed logins.");
  events_.AddressBanned(address);
}

// Raises at most one event a minute. After one at 0 s, a failure at 40 s is dropped and one at 70
// s is told; the dropped one does not move the stored time.
void FileSystemBinding::ListenFailed(const std::exception& error) {
  using namespace std::chrono;
  // A steady clock keeps the minute right when the system time is set.
  const int64_t now = steady_clock::now().time_since_epoch().count();
  // This value is also what the exchange below expects: of two threads that read the same one, the
  // second to swap finds it changed and stays silent.
  int64_t last = listen_failure_told_.load();
  const bool told_lately = last != kNeverTold && steady_clock::duration(now - last) < minutes(1);
  // Of listeners failing at once, one tells.
  if (told_lately || !listen_failure_told_.compare_exchange_strong(last, now)) return;
  events_.ListenFailed(error.what());
}

void FileSystemBinding::Disconnected(ftp::TFTPServerThread& session) {
  if (connections_.Remove(session.Id)) events_.ConnectionsChanged();
}

// Passes the line on as received, a PASS argument included; FormatLogLine is what shortens those.
void FileSystemBinding::CommandLine(ftp::TFTPServerThread& session, const std::string& line) {
  WriteLogLine(session.Connection().Peer().address, line);
}

void FileSystemBinding::WriteLogLine(const std::string& ip, const std::string& line) {
  log_.WriteLogLine(config_, ip, line);
}

}  // namespace binding
