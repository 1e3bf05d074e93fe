#include "binding/activity_log.h"

#include <unistd.h>

#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace binding {

namespace {
// How long the end of the program waits for queued lines.
constexpr auto kDrainWait = std::chrono::seconds(2);
}  // namespace

struct ActivityLog::Shared {
  struct Item {
    enum class Kind { Line, Forget, MaxSize } kind;
    const settings::GuardedConfig* config = nullptr;  // Line, or left_out_after set
    std::time_t when = 0;
    std::string ip, text;  // Forget: text is the path
    int64_t size = 0;
    uint64_t left_out_after = 0;  // lines that found the queue full after this one
  };

  explicit Shared(std::size_t capacity) : capacity(capacity) {}

  void Run();
  void Apply(const Item& item);
  void Told();

  const std::size_t capacity;
  // Guards the members up to `finished`; never held while the file is written.
  std::mutex lock;
  std::condition_variable wake, idle;
  std::deque<Item> queue;
  std::size_t lines = 0;     // Line items in queue
  bool busy = false;         // the writer holds an item outside the queue
  bool stop = false;
  bool finished = false;

  std::mutex handler_lock;  // held while the handler runs, so removing it waits for that call
  std::function<void()> on_file_started;

  LogFile file;  // writer thread only
};

ActivityLog::ActivityLog(std::size_t capacity) : shared_(std::make_shared<Shared>(capacity)) {
  std::thread([shared = shared_] { shared->Run(); }).detach();
}

ActivityLog::~ActivityLog() {
  std::unique_lock lock(shared_->lock);
  shared_->stop = true;
  shared_->wake.notify_one();
  // Left behind when the file blocks: the thread owns its state and ends with the process.
  shared_->idle.wait_for(lock, kDrainWait, [this] { return shared_->finished; });
}

void ActivityLog::WriteLogLine(const settings::GuardedConfig& config, const std::string& ip, const std::string& line) {
  // Logging off: the writer is not woken for a line it would drop, a thread
  // switch for every command line of every session.
  if (config.Get().LoggingToFile == 0) return;
  Shared::Item item{Shared::Item::Kind::Line, &config, std::time(nullptr), ip, line, 0};
  std::lock_guard lock(shared_->lock);
  if (shared_->lines >= shared_->capacity) {
    Shared::Item& last = shared_->queue.back();  // the log tells of it where the line would have been
    ++last.left_out_after;
    last.config = &config;
    return;
  }
  ++shared_->lines;
  shared_->queue.push_back(std::move(item));
  shared_->wake.notify_one();
}

void ActivityLog::DeleteFile(const std::string& path) {
  ::unlink(path.c_str());
  std::lock_guard lock(shared_->lock);
  shared_->queue.push_back({Shared::Item::Kind::Forget, nullptr, 0, {}, path, 0});
  shared_->wake.notify_one();
}

void ActivityLog::SetMaxSize(int64_t bytes) {
  std::lock_guard lock(shared_->lock);
  shared_->queue.push_back({Shared::Item::Kind::MaxSize, nullptr, 0, {}, {}, bytes});
  shared_->wake.notify_one();
}

void ActivityLog::SetFileStartedHandler(std::function<void()> handler) {
  std::lock_guard lock(shared_->handler_lock);
  shared_->on_file_started = std::move(handler);
}

bool ActivityLog::Flush(std::chrono::milliseconds within) {
  std::unique_lock lock(shared_->lock);
  return shared_->idle.wait_for(lock, within, [this] { return shared_->queue.empty() && !shared_->busy; });
}

void ActivityLog::Shared::Run() {
  std::unique_lock guard(lock);
  for (;;) {
    wake.wait(guard, [this] { return stop || !queue.empty(); });
    if (queue.empty()) break;  // stopped, and everything is written
    Item item = std::move(queue.front());
    queue.pop_front();
    if (item.kind == Item::Kind::Line) --lines;
    busy = true;
    guard.unlock();
    Apply(item);
    if (item.left_out_after > 0)
      Apply({Item::Kind::Line, item.config, std::time(nullptr), "local",
             std::to_string(item.left_out_after) + " lines were left out: the log file took no more for a while."});
    guard.lock();
    busy = false;
    if (queue.empty()) idle.notify_all();
  }
  finished = true;
  idle.notify_all();
}

void ActivityLog::Shared::Apply(const Item& item) {
  switch (item.kind) {
    case Item::Kind::Line:
      if (file.Append(*item.config, item.when, item.ip, item.text) == LogFile::Written::FileStarted) Told();
      break;
    case Item::Kind::Forget:
      file.Forget(item.text);
      break;
    case Item::Kind::MaxSize:
      file.SetMaxSize(item.size);
      break;
  }
}

void ActivityLog::Shared::Told() {
  std::lock_guard guard(handler_lock);
  if (on_file_started) on_file_started();
}

}  // namespace binding
