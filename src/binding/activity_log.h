#pragma once
// The activity log: sessions hand their lines to one writer thread through a
// bounded queue and go on at once, so a slow or stuck log file (a full
// disk, a pipe nobody reads) never holds a session.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "binding/log_file.h"
#include "settings/guarded_config.h"

namespace binding {

class ActivityLog {
 public:
  // Lines queued at most; more are left out (and counted in a line of the
  // log once the file takes lines again) rather than waited for.
  static constexpr std::size_t kQueuedLines = 4096;

  explicit ActivityLog(std::size_t capacity = kQueuedLines);
  // Writes what is queued, but waits for it only a moment: a file that
  // takes no more lines does not keep the program from ending.
  ~ActivityLog();
  ActivityLog(const ActivityLog&) = delete;
  ActivityLog& operator=(const ActivityLog&) = delete;

  // Any thread, never blocks on the file. The line is stamped now and
  // appended when the settings (read when it is written) turn logging on.
  // Lines of different sessions never mix.
  void WriteLogLine(const settings::GuardedConfig& config, const std::string& ip, const std::string& line);
  // Deletes the log file; the next line starts a new one.
  void DeleteFile(const std::string& path);
  // See LogFile::SetMaxSize; takes effect in the order of the lines.
  void SetMaxSize(int64_t bytes);
  // Runs on the writer thread after the first line of each opening of the
  // file (those who show the log learn of it once, not for every line). It
  // must not wait for anything. An empty handler removes it; once that call
  // returns, the old handler is not running and never runs again.
  void SetFileStartedHandler(std::function<void()> handler);
  // Waits until the lines queued so far are written; false if that took
  // longer than `within`.
  bool Flush(std::chrono::milliseconds within);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;  // the writer thread holds it too, in case it must be left behind
};

}  // namespace binding
