/*
 * Turns SIGINT and SIGTERM into data on a descriptor. They are blocked first, since an unblocked
 * signal would take its usual action instead of waiting to be read.
 */
#include "app/end_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace app {

namespace {

sigset_t BlockEndSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

}  // namespace

EndSignals::EndSignals() {
  const sigset_t set = BlockEndSignals();
  fd_.Reset(signalfd(-1, &set, SFD_CLOEXEC));
}

void EndSignals::Wait() const {
  signalfd_siginfo info;
  // Another signal's interruption restarts the read; other errors end the wait.
  while (::read(fd_.Get(), &info, sizeof info) < 0 && errno == EINTR) {
  }
}

}  // namespace app
