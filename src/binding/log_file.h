#pragma once
// The activity log's file: one line per command line a client sends,
// appended whole. Used by the log's writer thread alone.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/unique_fd.h"
#include "settings/guarded_config.h"

namespace binding {

// Longer command lines are cut in the log (the client's line itself is
// served whole), so that a flood of long lines costs little disk.
inline constexpr std::size_t kMaxLoggedLine = 1024;

// "dd-mm-yyyy hh:mm:ss - ip >> line" with CR LF. A PASS line keeps only its
// command word; control bytes become "?" so a client cannot forge lines; a
// line over kMaxLoggedLine bytes is cut there and marked with how many bytes
// were left out.
std::string FormatLogLine(const std::tm& local_time, const std::string& ip, const std::string& line);

// The log file stays open between lines: each line costs one write. It is
// opened again when the settings name another file, after Forget, and when
// another program moved or deleted it (checked once a second).
class LogFile {
 public:
  enum class Written { No, Appended, FileStarted };

  // Appends the line, stamped with `when`, when the settings turn logging
  // on; No (and the line is lost) when they turn it off or the file cannot
  // be opened. FileStarted for the first line after the file was opened, so
  // that those who show the log learn of it once, not for every line.
  Written Append(const settings::GuardedConfig& config, std::time_t when, const std::string& ip,
                 const std::string& line);
  // The file at path was deleted: the next line starts a new one.
  void Forget(const std::string& path);
  // Bytes a log file may reach before it is rotated: renamed to its name +
  // ".1" (replacing the older one), and the next line starts a new file.
  // 0: it grows freely.
  void SetMaxSize(int64_t bytes);

 private:
  void ReadSettings(const settings::GuardedConfig& config);
  bool StillNamed(std::time_t now);
  void Open();

  int64_t max_size_ = 0;
  uint64_t settings_seen_ = 0;  // the settings generation that enabled_ and path_ come from
  bool enabled_ = false;
  std::string path_;
  platform::UniqueFd file_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::time_t checked_ = 0;
  int64_t size_ = 0;  // of the open file, as far as this log wrote it
};

}  // namespace binding
