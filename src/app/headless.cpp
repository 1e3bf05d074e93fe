#include "app/headless.h"

#include <csignal>
#include <cstdio>
#include <exception>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/ftp_service.h"
#include "app/startup.h"

namespace app {

namespace {

// Blocks the end signals in every thread (all start later) so that the
// main thread can wait for them.
sigset_t BlockEndSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

bool AddShareHeadless(AppState& state, const std::string& folder) {
  const std::string refusal = AddShareDirectly(state, folder);
  if (refusal.empty()) return true;
  std::fprintf(stderr, "/ADD %s: %s\n", folder.c_str(), refusal.c_str());
  return false;
}

}  // namespace

int RunHeadless(const std::vector<std::string>& args, uint16_t port) {
  const sigset_t signals = BlockEndSignals();
  AppState state;
  StartupOutcome start = StartUp(state, args, [&](const std::string& f) { return AddShareHeadless(state, f); });
  if (!start.run) return 0;

  // Later copies ask this one to reload its shares; there is no window to show.
  std::unique_ptr<platform::InstanceChannelServer> channel;
  if (start.lock) {
    channel = std::make_unique<platform::InstanceChannelServer>(
        kInstanceSocketName, [&state](int message, platform::InstanceChannelServer::Reply reply) {
          if (message == WM_RELOADSHARES) ReloadShares(state);
          reply();
        });
  }

  binding::NoWindow no_window;
  FtpService service(state, no_window, port);
  try {
    service.StartServer();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    if (port < 1024)
      std::fprintf(stderr, "Ports below 1024 need root or the CAP_NET_BIND_SERVICE capability; try --port 2121.\n");
    return 1;  // the settings file is not written
  }
  std::printf("Ambrel FTP Server listening on 0.0.0.0:%u\n", service.Port());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&signals, &signal);
  try {
    service.StopServer();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  channel.reset();
  state.SaveShares();
  state.SaveConfig();
  return 0;
}

}  // namespace app
