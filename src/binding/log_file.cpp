/*
 * Turns a command line into one stamped text line and appends it to a file that stays open between
 * calls. Append works in a fixed order: settings, whether the open file is still the named one,
 * the text, rotation, the write. Open records the file's device, inode and size, which the later
 * checks compare against.
 */
#include "binding/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/utf8.h"

namespace binding {

namespace {

// Clearing bit 0x20 folds ASCII case, so "pass x" matches; "PASSIVE" does not, since its fifth
// byte is no space.
bool IsPassCommand(const std::string& line) {
  if (line.size() < 4) return false;
  for (int i = 0; i < 4; ++i)
    if ((line[i] & ~0x20) != "PASS"[i]) return false;
  return line.size() == 4 || line[4] == ' ';
}

std::string Printable(std::string text) {
  for (char& c : text) {
    // Without the cast, UTF-8 bytes above 0x7F could be negative where char is signed, and would
    // turn into "?".
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return text;
}

std::string Logged(const std::string& line) {
  // Tested before any cutting, so the argument stays out of long lines too.
  if (IsPassCommand(line)) return line.substr(0, 4);
  if (line.size() <= kMaxLoggedLine) return Printable(line);
  std::string cut = platform::CutToBytes(line, kMaxLoggedLine);
  const std::size_t left_out = line.size() - cut.size();
  return Printable(std::move(cut)) + "... [" + std::to_string(left_out) + " more bytes]";
}

}  // namespace

std::string FormatLogLine(const std::tm& t, const std::string& ip, const std::string& line) {
  char stamp[80];  // room for any int the fields could hold
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                t.tm_hour, t.tm_min, t.tm_sec);
  return std::string(stamp) + " - " + ip + " >> " + Logged(line) + "\r\n";
}

LogFile::Written LogFile::Append(const settings::GuardedConfig& config, std::time_t now, const std::string& ip,
                                 const std::string& line) {
  if (config.Generation() != settings_seen_) ReadSettings(config);
  if (!enabled_) return Written::No;
  const bool start = !file_.Valid() || !StillNamed(now);
  if (start) Open();
  if (!file_.Valid()) return Written::No;
  std::tm local{};
  localtime_r(&now, &local);
  const std::string text = FormatLogLine(local, ip, line);
  // The size_ > 0 test lets a line longer than the limit into an empty file instead of rotating
  // it. With a limit of 1000 and 980 bytes written, a 60-byte line rotates first. When the rename
  // fails, the line goes to the current file.
  if (max_size_ > 0 && size_ > 0 && size_ + static_cast<int64_t>(text.size()) > max_size_ &&
      ::rename(path_.c_str(), (path_ + ".1").c_str()) == 0) {
    Open();
    if (!file_.Valid()) return Written::No;
  }
  // O_APPEND: a whole line lands at the end even when another program appends too.
  if (::write(file_.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) return Written::No;
  size_ += static_cast<int64_t>(text.size());
  return start ? Written::FileStarted : Written::Appended;
}

void LogFile::Forget(const std::string& path) {
  if (path == path_) file_.Reset();
}

void LogFile::SetMaxSize(int64_t bytes) { max_size_ = bytes; }

void LogFile::ReadSettings(const settings::GuardedConfig& config) {
  settings_seen_ = config.Generation();  // first: a change after it is read next time
  const settings::FTPServerConfig now = config.Get();
  enabled_ = now.LoggingToFile != 0;
  std::string path = settings::FieldText(now.LogFile);
  if (path != path_ || !enabled_) file_.Reset();
  path_ = std::move(path);
}

// Whether the open file is still the one the path names; looked at once a
// second at most, so that a line costs no more than its write.
bool LogFile::StillNamed(std::time_t now) {
  // A moved or deleted file is thus noticed by the first line of another second.
  if (now == checked_) return true;
  checked_ = now;
  struct stat st {};
  return ::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

void LogFile::Open() {
  file_.Reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  struct stat st {};
  // Asks the descriptor, not the path, which might name another file by now. Bytes already in the
  // file count towards the limit.
  if (file_.Valid() && ::fstat(file_.Get(), &st) == 0) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
    size_ = st.st_size;
  }
}

}  // namespace binding
