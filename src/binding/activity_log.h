#pragma once
// The activity log: one line per command line a client sends, appended whole.
#include <ctime>
#include <mutex>
#include <string>

namespace binding {

// "dd-mm-yyyy hh:mm:ss - ip >> line" with CR LF. A PASS line keeps only its
// command word; control bytes become "?" so a client cannot forge lines.
std::string FormatLogLine(const std::tm& local_time, const std::string& ip, const std::string& line);

class ActivityLog {
 public:
  // Appends the line to file; false (and nothing written) when the file
  // cannot be opened. Lines of different sessions never mix.
  bool WriteLogLine(const std::string& file, const std::string& ip, const std::string& line);

 private:
  std::mutex lock_;
};

}  // namespace binding
