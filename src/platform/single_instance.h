#pragma once
// One running copy per user: a lock file that only the running copy holds,
// and a local socket on which it takes messages from later copies.
#include <functional>
#include <memory>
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

// The running copy's end of the socket. Each message is handed to
// on_message with a reply callback; the sender waits until that callback has
// run (or been dropped), so a message "returns" only once it was handled.
class InstanceChannelServer {
 public:
  using Reply = std::function<void()>;
  InstanceChannelServer(const std::string& name, std::function<void(int message, Reply reply)> on_message);
  ~InstanceChannelServer();
  InstanceChannelServer(const InstanceChannelServer&) = delete;
  InstanceChannelServer& operator=(const InstanceChannelServer&) = delete;
  bool Listening() const { return listen_fd_.Valid(); }

 private:
  void Serve();
  std::string path_;
  UniqueFd listen_fd_;
  UniqueFd wake_read_, wake_write_;  // a byte here ends Serve()
  std::function<void(int, Reply)> on_message_;
  std::thread thread_;
};

// Whether a running copy answers on the socket name.
bool InstanceAnswers(const std::string& name);
// Sends message to the running copy and waits until it has been handled.
// False when no copy answers.
bool SendInstanceMessage(const std::string& name, int message);

}  // namespace platform
