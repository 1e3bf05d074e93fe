// The web side as a client meets it: the input is sent as it is, as one
// connection, to a running web server over a share on the disk; the server
// answers or closes, never crashes, and keeps serving. The first line's
// path also goes through the path decoding, which must never let "." or
// ".." through, nor a control byte.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "binding/activity_log.h"
#include "binding/connections.h"
#include "binding/events.h"
#include "binding/file_system_binding.h"
#include "ftp/server.h"
#include "ftp/socket.h"
#include "fuzz_support.h"
#include "settings/guarded_config.h"
#include "shares/guarded_virtual_dir.h"
#include "web/request_path.h"
#include "web/web_server.h"

namespace {

struct Site {
  shares::GuardedVirtualDIR shares;
  settings::GuardedConfig config;
  binding::ConnectionTable connections;
  binding::ActivityLog log;
  binding::NoEvents events;
  binding::FileSystemBinding files{shares, config, connections, log, events};
  ftp::TFTPServer engine;
  web::WebSite site{{files, shares, connections, events, engine}};
  web::WebServer server{site};

  Site() {
    const std::string folder = fuzz::Scratch() + "share";
    ::mkdir(folder.c_str(), 0755);
    std::ofstream(folder + "/a.txt") << "some text";
    shares.Edit([&](shares::VirtualDIR& t) { return t.Add("s", folder, shares::VD_READ | shares::VD_FULLCONTROL); });
    server.Start(0, std::nullopt, {64, 0, 2});
  }
};

Site& TheSite() {
  static Site site;
  return site;
}

// Sends the bytes, ends the sending side and reads until the server closes.
bool Exchange(uint16_t port, std::string_view bytes) {
  ftp::Socket client = ftp::Socket::CreateTcp("127.0.0.1");
  client.BeginConnect("127.0.0.1", port);
  if (!client.WaitWritable(5000)) return false;
  client.FinishConnect();
  ::send(client.Fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  ::shutdown(client.Fd(), SHUT_WR);
  char buffer[65536];
  pollfd wait{client.Fd(), POLLIN, 0};
  while (::poll(&wait, 1, 5000) == 1)
    if (::recv(client.Fd(), buffer, sizeof buffer, 0) <= 0) return true;
  return false;  // hung: the server neither answered nor closed
}

void CheckPath(std::string_view request) {
  const std::size_t space = request.find(' ');
  if (space == std::string_view::npos) return;
  const std::string_view rest = request.substr(space + 1);
  const std::optional<std::string> path = web::DecodeRequestPath(rest.substr(0, rest.find_first_of(" ?")));
  if (!path) return;
  for (const unsigned char c : *path)
    if (c < 0x20 || c == 0x7f) std::abort();
  for (std::string_view p = std::string_view(*path).substr(1);;) {
    const std::size_t end = p.find_first_of("/\\");
    if (p.substr(0, end) == "." || p.substr(0, end) == "..") std::abort();
    if (end == std::string_view::npos) break;
    p.remove_prefix(end + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input = fuzz::Text(data, size);
  CheckPath(input);
  Site& site = TheSite();
  if (!Exchange(site.server.Port(), input)) std::abort();
  return 0;
}
