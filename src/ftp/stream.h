#pragma once
// The seekable byte stream that the file system hands to the engine. The
// engine owns it from then on and destroys it when the transfer ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/unique_fd.h"

namespace ftp {

class TStream {
 public:
  virtual ~TStream() = default;
  virtual int64_t Size() const = 0;
  virtual void SetSize(int64_t size) = 0;
  virtual int64_t Position() const = 0;
  virtual void SetPosition(int64_t position) = 0;
  // Reads up to size bytes at the position; 0 at the end.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Writes every byte at the position.
  virtual void Write(const char* data, std::size_t size) = 0;
  // The descriptor behind the stream for zero-copy sends, or -1.
  virtual int Handle() const { return -1; }
};

// A stream over an open file descriptor, which it closes when destroyed.
class TFileStream : public TStream {
 public:
  explicit TFileStream(platform::UniqueFd fd, std::string path = {});

  int64_t Size() const override;
  void SetSize(int64_t size) override;
  int64_t Position() const override { return position_; }
  void SetPosition(int64_t position) override { position_ = position; }
  std::size_t Read(char* buffer, std::size_t size) override;
  void Write(const char* data, std::size_t size) override;
  int Handle() const override { return fd_.Get(); }
  const std::string& Path() const { return path_; }

 private:
  [[noreturn]] void Fail(const char* what) const;
  platform::UniqueFd fd_;
  std::string path_;  // for error messages
  int64_t position_ = 0;
};

}  // namespace ftp
