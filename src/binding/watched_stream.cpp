#include "binding/watched_stream.h"

namespace binding {

WatchedStream::WatchedStream(std::unique_ptr<ftp::TStream> inner, std::shared_ptr<TransferCounter> counter,
                             std::function<void()> ended)
    : inner_(std::move(inner)), counter_(std::move(counter)), ended_(std::move(ended)), start_(inner_->Position()) {}

WatchedStream::~WatchedStream() {
  if (ended_) ended_();
}

void WatchedStream::SetPosition(int64_t position) {
  inner_->SetPosition(position);
  // The engine places the stream (REST) before it moves a byte: that
  // first place is where the transfer starts.
  if (!moved_) start_ = position;
  moved_ = true;
  Count();
}

std::size_t WatchedStream::Read(char* buffer, std::size_t size) {
  const std::size_t n = inner_->Read(buffer, size);
  moved_ = true;
  Count();
  return n;
}

void WatchedStream::Write(const char* data, std::size_t size) {
  inner_->Write(data, size);
  moved_ = true;
  Count();
}

void WatchedStream::Count() { counter_->store(inner_->Position() - start_, std::memory_order_relaxed); }

}  // namespace binding
