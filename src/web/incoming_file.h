#pragma once
// A file arriving from a browser or an HTTP client into a full-control
// share. It is written under a hidden temporary name beside its place and
// put in place only whole, so that a broken or refused upload leaves
// nothing behind and never half-replaces a file.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "binding/connections.h"
#include "binding/share_folder.h"
#include "binding/virtual_path.h"

namespace web {

// The disk (or the person's quota) has no room for it: 507.
class DiskFull : public std::runtime_error {
 public:
  DiskFull() : std::runtime_error("disk full") {}
};

class IncomingFile {
 public:
  // Throws std::runtime_error when the place cannot take a file (its folder
  // is missing or leads out of the share, the name is not allowed), and
  // DiskFull when expected (bytes, -1 when unknown) does not fit.
  IncomingFile(const binding::MappedPath& target, int64_t expected);
  ~IncomingFile();
  IncomingFile(const IncomingFile&) = delete;
  IncomingFile& operator=(const IncomingFile&) = delete;

  // Throws DiskFull, or std::runtime_error for another write error.
  void Write(const char* data, std::size_t size);
  int64_t Written() const { return written_; }
  void CountInto(std::shared_ptr<binding::TransferCounter> counter) { counter_ = std::move(counter); }

  enum class Placed { Created, Replaced, NameTaken };
  // Puts the file in place; over an existing file only when replace is set,
  // never over a folder (NameTaken). Either way the temporary name is gone.
  Placed Finish(bool replace);

 private:
  binding::NamedEntry entry_;
  std::string temporary_;
  int fd_ = -1;
  int64_t written_ = 0;
  std::shared_ptr<binding::TransferCounter> counter_;
};

// Whether a name someone typed or a browser sent may become a file or a
// folder: not empty, ".", "..", nor holding "/", "\" or a control byte.
bool AcceptableName(const std::string& name);

}  // namespace web
