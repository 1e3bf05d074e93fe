#include "app/headless.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "app/app_state.h"
#include "app/share_edits.h"
#include "app/end_signals.h"
#include "app/ftp_service.h"
#include "app/listen_error.h"
#include "app/service_readiness.h"
#include "app/process_end.h"
#include "app/startup.h"

namespace app {

namespace {

// A later copy's request, on the channel's thread: carried out at once.
// What it changed is told on standard output and in the activity log, so
// that no share appears without a trace.
platform::InstanceAnswer HandleRequest(AppState& state, int message, const std::string& payload) {
  const std::optional<ShareRequest> request = DecodeRequest(message, payload);
  if (!request) return {2, "The running copy does not know this request; is it another version?"};
  if (request->verb == ShareRequest::Verb::kShow) {
    ReloadShares(state);
    return {};
  }
  platform::InstanceAnswer answer = ApplyShareRequest(state, *request);
  if (answer.code == 0 && ChangesShares(*request)) ReportHandedChange(state, answer.text);
  return answer;
}

// Without a window, what the person must know of a running server goes to
// standard error.
class HeadlessEvents final : public binding::NoEvents {
 public:
  void ListenFailed(const std::string& reason) override {
    std::fprintf(stderr, "%s\n", AcceptErrorText(reason).c_str());
  }
};

}  // namespace

int RunHeadless(const std::vector<ShareRequest>& requests, std::optional<uint16_t> port,
                std::optional<uint16_t> web_port) {
  const EndSignals end_signals;  // before any thread starts
  AppState state;
  state.desktop = false;
  state.webPortOverride = web_port;
  StartupOutcome start;
  try {
    start = StartUp(state, requests, [&](const std::string& folder) {
      return ApplyShareRequest(state, {ShareRequest::Verb::kAdd, folder, {}, false});
    });
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  if (!start.run) return start.exitCode;

  // Later copies hand their requests to this one; there is no window to show.
  auto channel = std::make_unique<platform::InstanceChannelServer>(
      kInstanceSocketName, [&state](int message, std::string payload, platform::InstanceChannelServer::Reply reply) {
        if (message == WM_RELOADACCESS) {
          ReloadAccess(state);
          return reply({});
        }
        reply(HandleRequest(state, message, payload));
      });
  start.sharesLock.reset();  // copies waiting for this one may hand over now

  HeadlessEvents events;
  FtpService service(state, events, port);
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
  if (!service.Web().Problem().empty()) std::fprintf(stderr, "%s\n", service.Web().Problem().c_str());
  if (service.Web().Active()) std::printf("%s\n", service.Web().StartMessage().c_str());
  std::printf("%s\n", service.StartMessage().c_str());
  std::fflush(stdout);
  NotifyServiceReady(service.Port());

  end_signals.Wait();
  NotifyServiceStopping();
  EndRun(state, [&service] { service.StopServer(); }, channel);
  return 0;
}

}  // namespace app
