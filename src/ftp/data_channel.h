#pragma once
// TDataChannelThread: a session's data connection and the worker that
// carries one transfer at a time over it.
#include <mutex>

namespace ftp {

class TDataChannelThread {
 public:
  enum class State { Idle, Running, Finished };

  bool Running() const {
    std::lock_guard lock(state_lock_);
    return state_ == State::Running;
  }

 private:
  mutable std::mutex state_lock_;
  State state_ = State::Idle;
};

}  // namespace ftp
