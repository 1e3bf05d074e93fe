#include "app/headless.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/end_signals.h"
#include "app/ftp_service.h"
#include "app/service_readiness.h"
#include "app/process_end.h"
#include "app/startup.h"

namespace app {

namespace {

bool AddShareHeadless(AppState& state, const std::string& folder) {
  const std::string refusal = AddShareDirectly(state, folder);
  if (refusal.empty()) return true;
  std::fprintf(stderr, "/ADD %s: %s\n", folder.c_str(), refusal.c_str());
  return false;
}

}  // namespace

int RunHeadless(const std::vector<std::string>& args, std::optional<uint16_t> port) {
  const EndSignals end_signals;  // before any thread starts
  AppState state;
  state.desktop = false;
  StartupOutcome start;
  try {
    start = StartUp(state, args, [&](const std::string& f) { return AddShareHeadless(state, f); });
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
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

  binding::NoEvents no_events;
  FtpService service(state, no_events, port);
  const std::string tls_error = service.ApplyTls(state.textSettings.Get().Tls);
  if (!tls_error.empty()) std::fprintf(stderr, "%s\n", tls_error.c_str());
  try {
    service.StartServer();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    if (port && *port < 1024)
      std::fprintf(stderr, "Ports below 1024 need root or the CAP_NET_BIND_SERVICE capability; try --port 2121.\n");
    return 1;  // the settings file is not written
  }
  if (!service.FallbackNotice().empty()) std::fprintf(stderr, "%s\n", service.FallbackNotice().c_str());
  std::printf("%s\n", service.StartMessage().c_str());
  std::fflush(stdout);
  NotifyServiceReady(service.Port());

  end_signals.Wait();
  NotifyServiceStopping();
  EndRun(state, [&service] { service.StopServer(); }, channel);
  return 0;
}

}  // namespace app
