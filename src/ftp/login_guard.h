#pragma once
// Failed logins by client address, and the addresses banned for too many of
// them: MaxFailures failures within the window ban an address for BanTime.
// Any thread; each call holds the lock only for the table itself.
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace ftp {

class TLoginGuard {
 public:
  using Clock = std::chrono::steady_clock;

  int MaxFailures = 5;  // 0: nobody is banned
  std::chrono::seconds Window{10 * 60};
  std::chrono::seconds BanTime{10 * 60};

  bool Banned(const std::string& address, Clock::time_point now = Clock::now());
  // Counts a failure; true when it starts a ban of the address.
  bool Failed(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Record {
    std::deque<Clock::time_point> failures;  // within the window, oldest first
    Clock::time_point bannedUntil{};
  };
  void Forget(Clock::time_point now);  // drops records with nothing left to tell

  std::mutex lock_;
  std::map<std::string, Record> records_;
};

}  // namespace ftp
