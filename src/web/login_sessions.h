#pragma once
// The browsers that gave the access password: each holds a random token in
// a cookie, kept here only while it is used. Any thread.
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace web {

class LoginSessions {
 public:
  using Clock = std::chrono::steady_clock;

  // A token unused this long is forgotten.
  std::chrono::seconds IdleLifetime{12 * 60 * 60};
  // At most this many are kept; the one used least recently goes first.
  std::size_t MaxSessions = 4096;

  // A new token: 64 hex digits from the system's random source.
  std::string Open(Clock::time_point now = Clock::now());
  // Whether token is one of ours and still alive; using it keeps it alive.
  bool Valid(const std::string& token, Clock::time_point now = Clock::now());

 private:
  std::mutex lock_;
  std::map<std::string, Clock::time_point> last_used_;
};

}  // namespace web
