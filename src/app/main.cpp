// Program entry, headless for now: serves the shares over FTP until SIGINT
// or SIGTERM, then saves the shares and the settings.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "app/app_state.h"
#include "app/ftp_service.h"
#include "ui/texts.h"

namespace {

struct Options {
  bool headless = false;
  unsigned port = 21;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      options.headless = true;
    } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      char* end = nullptr;
      unsigned long port = std::strtoul(argv[++i], &end, 10);
      if (*end != '\0' || port > 65535) {
        std::fprintf(stderr, "Invalid port: %s\n", argv[i]);
        return false;
      }
      options.port = static_cast<unsigned>(port);
    }
  }
  return true;
}

// Blocks the end signals in every thread so the main thread can wait for them.
sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  sigset_t signals = EndSignals();

  app::AppState state;
  state.Load();
  ui::ApplyLanguage("");  // the built-in texts, for now

  binding::NoWindow no_window;
  app::FtpService service(state, no_window, static_cast<uint16_t>(options.port));
  try {
    service.StartServer();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    if (options.port < 1024)
      std::fprintf(stderr, "Ports below 1024 need root or the CAP_NET_BIND_SERVICE capability; try --port 2121.\n");
    return 1;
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
  state.SaveShares();
  state.SaveConfig();
  return 0;
}
