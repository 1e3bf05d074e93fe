#pragma once
// The server announced on the local network by DNS-SD through the Avahi
// daemon, as "_ftp._tcp" with "path=/", so that file browsers list it.
// Without the daemon nothing is announced and nothing fails; a daemon that
// starts (or restarts) later gets the announcement then, provided the
// system's message bus was there when the announcement began.
#include <cstdint>
#include <memory>

namespace app {

class DnsSdAnnouncement {
 public:
  // Announces the FTP server on port until the object goes.
  explicit DnsSdAnnouncement(uint16_t port);
  ~DnsSdAnnouncement();
  DnsSdAnnouncement(const DnsSdAnnouncement&) = delete;
  DnsSdAnnouncement& operator=(const DnsSdAnnouncement&) = delete;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace app
