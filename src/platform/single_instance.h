#pragma once
// One running copy per user: a lock file that only the running copy holds,
// and a local socket on which it takes messages from later copies.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/unique_fd.h"

namespace platform {

// $XDG_RUNTIME_DIR, or /tmp/ambrel-<uid>/ when it is unset; with its final
// "/". Throws std::runtime_error when the fallback is not private (below).
std::string RuntimeFolder();

// folder, created for the user alone when missing; with its final "/".
// Throws std::runtime_error, saying why, unless it is a real folder (no
// link) owned by the user with mode 0700: another user who made it first
// would otherwise receive the program's messages.
std::string PrivateFolder(const std::string& folder);

enum class LockWait { No, Yes };

// A lock in the runtime folder shared by the user's copies of the program,
// e.g. "FTPServer", held by the first copy until it ends (or dies).
class InstanceLock {
 public:
  // Takes the lock, waiting for it or not; Held() tells whether this copy
  // got it. Throws as RuntimeFolder() does.
  explicit InstanceLock(const std::string& name, LockWait wait = LockWait::No);
  bool Held() const { return fd_.Valid(); }
  void Release() { fd_.Reset(); }  // closing ends the flock

 private:
  UniqueFd fd_;
};

// What the running copy answers to a message: a code (0: done) and a text
// for the person who sent it.
struct InstanceAnswer {
  int code = 0;
  std::string text;
};

// Longer payloads are refused: a message carries a command line's request.
inline constexpr int kMaxInstancePayload = 64 * 1024;

// The running copy's end of the socket. Each message (a number and a
// payload) is handed to on_message with a reply callback; the sender waits
// until that callback has run, so a message "returns" only once it was
// handled. A sender that stalls is dropped after a few seconds.
class InstanceChannelServer {
 public:
  using Reply = std::function<void(const InstanceAnswer&)>;
  using Handler = std::function<void(int message, std::string payload, Reply reply)>;
  InstanceChannelServer(const std::string& name, Handler on_message);
  ~InstanceChannelServer();
  InstanceChannelServer(const InstanceChannelServer&) = delete;
  InstanceChannelServer& operator=(const InstanceChannelServer&) = delete;
  bool Listening() const { return listen_fd_.Valid(); }

 private:
  void Serve();
  std::string path_;
  UniqueFd listen_fd_;
  UniqueFd wake_read_, wake_write_;  // a byte here ends Serve()
  Handler on_message_;
  std::thread thread_;
};

// Whether a running copy answers on the socket name.
bool InstanceAnswers(const std::string& name);
// Sends message and payload to the running copy and waits for its answer.
// None when no copy answers; code 1 when it ended (or stalled for a minute)
// before answering.
std::optional<InstanceAnswer> SendInstanceMessage(const std::string& name, int message,
                                                  const std::string& payload = {});

}  // namespace platform
