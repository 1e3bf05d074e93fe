#pragma once
// The activity log: one line per command line a client sends, appended whole.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

namespace binding {

// Longer command lines are cut in the log (the client's line itself is
// served whole), so that a flood of long lines costs little disk.
inline constexpr std::size_t kMaxLoggedLine = 1024;

// "dd-mm-yyyy hh:mm:ss - ip >> line" with CR LF. A PASS line keeps only its
// command word; control bytes become "?" so a client cannot forge lines; a
// line over kMaxLoggedLine bytes is cut there and marked with how many bytes
// were left out.
std::string FormatLogLine(const std::tm& local_time, const std::string& ip, const std::string& line);

class ActivityLog {
 public:
  // Appends the line to file; false (and nothing written) when the file
  // cannot be opened. Lines of different sessions never mix. A file that the
  // line would take past the maximum size is first renamed to file + ".1"
  // (replacing the older one), and the line starts a new file.
  bool WriteLogLine(const std::string& file, const std::string& ip, const std::string& line);

  // Bytes a log file may reach before it is rotated; 0: it grows freely.
  void SetMaxSize(int64_t bytes);

 private:
  std::mutex lock_;
  int64_t max_size_ = 0;
};

}  // namespace binding
