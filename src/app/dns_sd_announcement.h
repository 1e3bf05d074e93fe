#pragma once
// The server announced on the local network by DNS-SD through the Avahi
// daemon, as "_ftp._tcp" with "path=/", so that file browsers list it, and
// its web side beside it as "_http._tcp" (or "_https._tcp") with "path=/".
// Without the daemon nothing is announced and nothing fails; a daemon that
// starts (or restarts) later gets the announcement then, provided the
// system's message bus was there when the announcement began.
#include <cstdint>
#include <memory>

namespace app {

class DnsSdAnnouncement {
 public:
  // Announces the FTP server on port, and the web side on web_port unless
  // it is 0, until the object goes.
  explicit DnsSdAnnouncement(uint16_t port, uint16_t web_port = 0, bool https = false);
  ~DnsSdAnnouncement();
  DnsSdAnnouncement(const DnsSdAnnouncement&) = delete;
  DnsSdAnnouncement& operator=(const DnsSdAnnouncement&) = delete;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace app
