/*
 * Counts failed logins per address in one map under one lock and turns a full count into a timed
 * ban. A failure first sweeps the table, so the count it joins holds only failures still inside
 * the window.
 */
#include "ftp/login_guard.h"

namespace ftp {

bool TLoginGuard::Banned(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(lock_);
  const auto it = records_.find(address);
  return it != records_.end() && now < it->second.bannedUntil;
}

bool TLoginGuard::Failed(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(lock_);
  Forget(now);
  if (MaxFailures <= 0) return false;
  Record& record = records_[address];
  if (now < record.bannedUntil) return false;  // already banned
  record.failures.push_back(now);
  if (record.failures.size() < static_cast<std::size_t>(MaxFailures)) return false;
  // A ban uses up its failures: with MaxFailures 5, the next ban needs five new ones.
  record.failures.clear();
  record.bannedUntil = now + BanTime;
  return true;
}

// Expects lock_ to be held by the caller; the mutex is not recursive.
void TLoginGuard::Forget(Clock::time_point now) {
  // Keeps the table as small as the addresses that failed lately, however
  // many addresses try.
  for (auto it = records_.begin(); it != records_.end();) {
    auto& failures = it->second.failures;
    while (!failures.empty() && now - failures.front() >= Window) failures.pop_front();
    if (failures.empty() && now >= it->second.bannedUntil)
      it = records_.erase(it);
    else
      ++it;
  }
}

}  // namespace ftp
