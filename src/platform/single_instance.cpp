#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int Connect(const std::string& name) {
  sockaddr_un address;
  if (!MakeAddress(RuntimeFolder() + name, address)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The reply to one sender: one byte, then the connection closes. Dropping it
// unanswered closes too, which the sender also takes as "handled".
struct PendingReply {
  explicit PendingReply(int socket) : fd(socket) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() { ::close(fd); }
  int fd;
  void Send() const {
    const char done = 1;
    [[maybe_unused]] ssize_t n = ::send(fd, &done, 1, MSG_NOSIGNAL);
  }
};

}  // namespace

std::string RuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    std::string folder = runtime;
    return folder.ends_with('/') ? folder : folder + "/";
  }
  std::string folder = "/tmp/ambrel-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  return folder + "/";
}

InstanceLock::InstanceLock(const std::string& name) {
  fd_ = ::open((RuntimeFolder() + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) Release();
}

InstanceLock::~InstanceLock() { Release(); }

void InstanceLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing ends the flock
  fd_ = -1;
}

InstanceChannelServer::InstanceChannelServer(const std::string& name,
                                             std::function<void(int, Reply)> on_message)
    : path_(RuntimeFolder() + name), on_message_(std::move(on_message)) {
  sockaddr_un address;
  if (!MakeAddress(path_, address) || ::pipe2(wake_, O_CLOEXEC) != 0) return;
  // Only the holder of the instance lock serves, so a file left here by a
  // copy that died can go.
  ::unlink(path_.c_str());
  listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) return;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_, 8) != 0) {
    ::close(listen_fd_);
    listen_fd_ = -1;
    return;
  }
  thread_ = std::thread([this] { Serve(); });
}

InstanceChannelServer::~InstanceChannelServer() {
  if (thread_.joinable()) {
    [[maybe_unused]] ssize_t n = ::write(wake_[1], "x", 1);
    thread_.join();
  }
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    ::unlink(path_.c_str());
  }
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
}

void InstanceChannelServer::Serve() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    int32_t message = 0;
    auto reply = std::make_shared<PendingReply>(client);
    if (::recv(client, &message, sizeof message, MSG_WAITALL) != sizeof message) continue;
    on_message_(message, [reply] { reply->Send(); });
  }
}

bool InstanceAnswers(const std::string& name) {
  const int fd = Connect(name);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool SendInstanceMessage(const std::string& name, int message) {
  const int fd = Connect(name);
  if (fd < 0) return false;
  const int32_t number = message;
  bool sent = ::send(fd, &number, sizeof number, MSG_NOSIGNAL) == sizeof number;
  char done;
  while (sent && ::recv(fd, &done, 1, 0) < 0 && errno == EINTR) {
  }
  ::close(fd);
  return sent;
}

}  // namespace platform
