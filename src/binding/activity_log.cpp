#include "binding/activity_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/unique_fd.h"
#include "platform/utf8.h"

namespace binding {

namespace {

bool IsPassCommand(const std::string& line) {
  if (line.size() < 4) return false;
  for (int i = 0; i < 4; ++i)
    if ((line[i] & ~0x20) != "PASS"[i]) return false;
  return line.size() == 4 || line[4] == ' ';
}

std::string Printable(std::string text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return text;
}

std::string Logged(const std::string& line) {
  if (IsPassCommand(line)) return line.substr(0, 4);
  if (line.size() <= kMaxLoggedLine) return Printable(line);
  std::string cut = platform::CutToBytes(line, kMaxLoggedLine);
  const std::size_t left_out = line.size() - cut.size();
  return Printable(std::move(cut)) + "... [" + std::to_string(left_out) + " more bytes]";
}

platform::UniqueFd OpenForAppend(const std::string& file) {
  return platform::UniqueFd(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
}

int64_t SizeOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
}

}  // namespace

std::string FormatLogLine(const std::tm& t, const std::string& ip, const std::string& line) {
  char stamp[80];  // room for any int the fields could hold
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                t.tm_hour, t.tm_min, t.tm_sec);
  return std::string(stamp) + " - " + ip + " >> " + Logged(line) + "\r\n";
}

bool ActivityLog::WriteLogLine(const std::string& file, const std::string& ip, const std::string& line) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string text = FormatLogLine(local, ip, line);

  std::lock_guard lock(lock_);
  platform::UniqueFd fd = OpenForAppend(file);
  if (!fd.Valid()) return false;
  const int64_t size = SizeOf(fd.Get());
  if (max_size_ > 0 && size > 0 && size + static_cast<int64_t>(text.size()) > max_size_ &&
      ::rename(file.c_str(), (file + ".1").c_str()) == 0) {
    fd = OpenForAppend(file);
    if (!fd.Valid()) return false;
  }
  // O_APPEND: a whole line lands at the end even when another program appends too.
  return ::write(fd.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ActivityLog::SetMaxSize(int64_t bytes) {
  std::lock_guard lock(lock_);
  max_size_ = bytes;
}

}  // namespace binding
