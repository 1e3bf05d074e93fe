#pragma once
// A transfer's stream as the connection table sees it: every byte that
// passes is counted for the connections page, and the session's entry shows
// the transfer until the engine lets go of the stream.
#include <functional>
#include <memory>

#include "binding/connections.h"
#include "ftp/stream.h"

namespace binding {

class WatchedStream final : public ftp::TStream {
 public:
  // ended runs when the stream goes (the transfer is over, however it ended).
  WatchedStream(std::unique_ptr<ftp::TStream> inner, std::shared_ptr<TransferCounter> counter,
                std::function<void()> ended);
  ~WatchedStream() override;

  int64_t Size() const override { return inner_->Size(); }
  void SetSize(int64_t size) override { inner_->SetSize(size); }
  int64_t Position() const override { return inner_->Position(); }
  void SetPosition(int64_t position) override;
  std::size_t Read(char* buffer, std::size_t size) override;
  void Write(const char* data, std::size_t size) override;
  int Handle() const override { return inner_->Handle(); }

 private:
  void Count();

  std::unique_ptr<ftp::TStream> inner_;
  std::shared_ptr<TransferCounter> counter_;
  std::function<void()> ended_;
  int64_t start_;        // where the transfer began (after REST)
  bool moved_ = false;   // bytes moved or the stream placed: start_ is fixed
};

}  // namespace binding
