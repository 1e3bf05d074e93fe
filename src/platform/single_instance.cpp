/*
 * Keeps one copy per user and lets later copies talk to it. A flock on a file in the private
 * runtime folder decides who runs; the holder then listens on a Unix socket in the same folder.
 * One thread accepts a connection, reads a header of two 32-bit integers and the payload, and
 * calls the handler before it takes the next connection. The answer goes back on the same
 * connection as a code followed by text, and closing the connection marks the text's end.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit as well, so a path exactly as long as sun_path is refused rather
  // than cut short.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

UniqueFd Connect(const std::string& name) {
  sockaddr_un address;
  if (!MakeAddress(RuntimeFolder() + name, address)) return {};
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid() || ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
  return fd;
}

// MSG_NOSIGNAL turns a write to a closed peer into an error; without it SIGPIPE could end the
// process. A partial send counts as failure.
bool SendAll(int fd, const void* data, std::size_t size) {
  return ::send(fd, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

// MSG_WAITALL asks for the full size in one call, so a shorter count means that the peer closed or
// the time ran out, and gives false.
bool ReceiveAll(int fd, void* data, std::size_t size) {
  if (size == 0) return true;  // recv would wait for a byte
  ssize_t n;
  while ((n = ::recv(fd, data, size, MSG_WAITALL)) < 0 && errno == EINTR) {
  }
  return n == static_cast<ssize_t>(size);
}

// A peer that stalls must not hold the other end for ever.
void LimitWaits(int fd, int seconds) {
  const timeval limit{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// The answer to one sender: its code, its text, then the connection
// closes. Dropped unanswered, the connection closes without a code.
struct PendingReply {
  UniqueFd fd;
  void Send(const InstanceAnswer& answer) const {
    const int32_t code = answer.code;
    if (SendAll(fd.Get(), &code, sizeof code)) SendAll(fd.Get(), answer.text.data(), answer.text.size());
  }
};

}  // namespace

std::string RuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    std::string folder = runtime;
    return folder.ends_with('/') ? folder : folder + "/";
  }
  return PrivateFolder("/tmp/ambrel-" + std::to_string(::getuid()));
}

std::string PrivateFolder(const std::string& folder) {
  // chmod too: the umask may have taken rights from mkdir's mode.
  if (::mkdir(folder.c_str(), 0700) == 0) ::chmod(folder.c_str(), 0700);
  struct stat st {};
  // lstat looks at a link itself, so a link to a folder fails the S_ISDIR test. A folder that
  // already existed passes through the same checks as a new one.
  if (::lstat(folder.c_str(), &st) != 0)
    throw std::runtime_error("Cannot create the folder " + folder + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 07777) != 0700)
    throw std::runtime_error("The folder " + folder +
                             " is not private: it must be a folder owned by you with mode 0700. "
                             "Remove it, or set XDG_RUNTIME_DIR.");
  return folder + "/";
}

InstanceLock::InstanceLock(const std::string& name, LockWait wait)
    : fd_(::open((RuntimeFolder() + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
  const int operation = LOCK_EX | (wait == LockWait::No ? LOCK_NB : 0);
  int locked;
  // Only an interrupted wait is retried. With LOCK_NB a lock held elsewhere fails at once, and
  // after a failed open flock fails on the descriptor -1; both end in Release(), so Held() is
  // false.
  while ((locked = ::flock(fd_.Get(), operation)) != 0 && errno == EINTR) {
  }
  if (locked != 0) Release();
}

InstanceChannelServer::InstanceChannelServer(const std::string& name, Handler on_message)
    : path_(RuntimeFolder() + name), on_message_(std::move(on_message)) {
  sockaddr_un address;
  int wake[2];
  if (!MakeAddress(path_, address) || ::pipe2(wake, O_CLOEXEC) != 0) return;
  wake_read_.Reset(wake[0]);
  wake_write_.Reset(wake[1]);
  // Only the holder of the instance lock serves, so a file left here by a
  // copy that died can go.
  ::unlink(path_.c_str());
  listen_fd_.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listen_fd_.Valid()) return;
  if (::bind(listen_fd_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_.Get(), 8) != 0) {
    listen_fd_.Reset();
    return;
  }
  // Started last, because Serve() uses the descriptors and the handler set up before it.
  thread_ = std::thread([this] { Serve(); });
}

InstanceChannelServer::~InstanceChannelServer() {
  if (thread_.joinable()) {
    // The byte wakes the poll in Serve(), which otherwise waits without a limit. The join must
    // finish before the members that the thread uses are destroyed.
    [[maybe_unused]] ssize_t n = ::write(wake_write_.Get(), "x", 1);
    thread_.join();
  }
  if (listen_fd_.Valid()) ::unlink(path_.c_str());
}

void InstanceChannelServer::Serve() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_.Get(), POLLIN, 0}, {wake_read_.Get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    // Tested before the listening socket, so shutdown goes ahead of a waiting connection. After an
    // interrupted poll both revents are still 0 and the loop starts again.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    UniqueFd client(::accept4(listen_fd_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client.Valid()) continue;
    LimitWaits(client.Get(), 5);
    int32_t header[2] = {};  // the message number and the payload's length
    // The length is checked before it sizes the string: 65536 is accepted, 65537 or -1 drops the
    // connection. A probe by InstanceAnswers() sends no header and also ends here, without
    // reaching the handler.
    if (!ReceiveAll(client.Get(), header, sizeof header) || header[1] < 0 || header[1] > kMaxInstancePayload) continue;
    std::string payload(static_cast<std::size_t>(header[1]), '\0');
    if (!ReceiveAll(client.Get(), payload.data(), payload.size())) continue;
    // std::function needs a callable that can be copied, but UniqueFd can only be moved, so copies
    // of the callback share one PendingReply. The connection closes when the last copy is gone.
    auto reply = std::make_shared<PendingReply>(PendingReply{std::move(client)});
    on_message_(header[0], std::move(payload), [reply](const InstanceAnswer& answer) { reply->Send(answer); });
  }
}

bool InstanceAnswers(const std::string& name) {
  return Connect(name).Valid();
}

std::optional<InstanceAnswer> SendInstanceMessage(const std::string& name, int message, const std::string& payload) {
  const UniqueFd fd = Connect(name);
  if (!fd.Valid()) return std::nullopt;
  LimitWaits(fd.Get(), 60);
  const int32_t header[2] = {message, static_cast<int32_t>(payload.size())};
  int32_t code = 0;
  if (payload.size() > kMaxInstancePayload || !SendAll(fd.Get(), header, sizeof header) ||
      !SendAll(fd.Get(), payload.data(), payload.size()) || !ReceiveAll(fd.Get(), &code, sizeof code))
    return InstanceAnswer{1, "The running copy did not answer."};
  InstanceAnswer answer{code, {}};
  char chunk[4096];
  ssize_t n;
  // The text has no length of its own: reading goes on until the server closes the connection. An
  // error or a timeout also ends it, keeping the text received so far.
  while ((n = ::recv(fd.Get(), chunk, sizeof chunk, 0)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) answer.text.append(chunk, static_cast<std::size_t>(n));
  return answer;
}

}  // namespace platform
