/*
 * Hands out random login tokens and remembers when each was last used. Open makes room and stores
 * a new token, and Valid looks one up and renews its time; both work on last_used_ under lock_.
 * Nothing runs in the background: expired tokens go when Open sweeps them out or Valid meets them.
 */
#include "web/login_sessions.h"

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace web {

std::string LoginSessions::Open(Clock::time_point now) {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("No random bytes for a login.");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (const unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  std::lock_guard guard(lock_);
  std::erase_if(last_used_, [&](const auto& entry) { return now - entry.second > IdleLifetime; });
  // The map is ordered by token, so the oldest use has to be searched for.
  if (last_used_.size() >= MaxSessions)
    last_used_.erase(std::min_element(last_used_.begin(), last_used_.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; }));
  last_used_[token] = now;
  return token;
}

bool LoginSessions::Valid(const std::string& token, Clock::time_point now) {
  std::lock_guard guard(lock_);
  const auto found = last_used_.find(token);
  if (found == last_used_.end()) return false;
  if (now - found->second > IdleLifetime) {
    last_used_.erase(found);
    return false;
  }
  // Renewing here makes the lifetime count from the last use, not from the login.
  found->second = now;
  return true;
}

}  // namespace web
