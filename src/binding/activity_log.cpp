#include "binding/activity_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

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

}  // namespace

std::string FormatLogLine(const std::tm& t, const std::string& ip, const std::string& line) {
  char stamp[80];  // room for any int the fields could hold
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                t.tm_hour, t.tm_min, t.tm_sec);
  const std::string command = IsPassCommand(line) ? line.substr(0, 4) : Printable(line);
  return std::string(stamp) + " - " + ip + " >> " + command + "\r\n";
}

bool ActivityLog::WriteLogLine(const std::string& file, const std::string& ip, const std::string& line) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string text = FormatLogLine(local, ip, line);

  std::lock_guard lock(lock_);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // O_APPEND: a whole line lands at the end even when another program appends too.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

}  // namespace binding
