/*
 * Reads and writes a file at a position the object keeps itself, leaving the descriptor's own
 * offset untouched; failed system calls become std::system_error naming the path.
 */
#include "ftp/stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace ftp {

TFileStream::TFileStream(platform::UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}

// Takes the cause from errno, so call it straight after the failed call.
void TFileStream::Fail(const char* what) const {
  throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path_);
}

int64_t TFileStream::Size() const {
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0) Fail("Cannot read the size of");
  return st.st_size;
}

// Leaves position_ alone, even when the file now ends before it.
void TFileStream::SetSize(int64_t size) {
  if (::ftruncate(fd_.Get(), static_cast<off_t>(size)) != 0) Fail("Cannot resize");
}

std::size_t TFileStream::Read(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::pread(fd_.Get(), buffer, size, static_cast<off_t>(position_));
    if (n >= 0) {
      position_ += n;
      return static_cast<std::size_t>(n);
    }
    if (errno != EINTR) Fail("Cannot read");
  }
}

void TFileStream::Write(const char* data, std::size_t size) {
  // pwrite may take less: of 10 bytes it takes 6, the next round writes 4.
  while (size > 0) {
    ssize_t n = ::pwrite(fd_.Get(), data, size, static_cast<off_t>(position_));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write");
    }
    position_ += n;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace ftp
