#pragma once
// A joinable thread with a stack of a chosen size, which std::thread cannot
// ask for. glibc keeps up to 40 MiB of the stacks of ended threads for new
// ones: small stacks fit there by the dozen, so starting a thread then costs
// neither a new mapping nor page faults.
#include <pthread.h>

#include <cstddef>
#include <functional>

namespace platform {

class SizedThread {
 public:
  SizedThread() = default;
  ~SizedThread();  // joins a thread that was not joined
  SizedThread(const SizedThread&) = delete;
  SizedThread& operator=(const SizedThread&) = delete;

  // Runs body on a new thread; throws std::system_error when none can be made.
  void Start(std::size_t stack_bytes, std::function<void()> body);
  bool Joinable() const { return started_; }
  void Join();

 private:
  pthread_t thread_{};
  bool started_ = false;
};

}  // namespace platform
