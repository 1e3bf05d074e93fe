/*
 * Receives one file under a temporary name in its target folder and renames it to the real name at
 * the end. The constructor finds the folder, checks name and free space and creates the temporary
 * file; Write appends, and Finish syncs and renames. While fd_ is 0 or more the destructor closes
 * it and deletes the temporary name, so an object dropped before a successful Finish cleans up
 * after itself.
 */
#include "web/incoming_file.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace web {

namespace {

std::string TemporaryName() {
  unsigned char bytes[8] = {};
  RAND_bytes(bytes, sizeof bytes);
  std::string name = ".upload-";
  static constexpr char kHex[] = "0123456789abcdef";
  for (const unsigned char b : bytes) name += {kHex[b >> 4], kHex[b & 15]};
  return name + ".part";
}

// Reads errno, so it has to be called straight after the failing call.
[[noreturn]] void WriteFailed() {
  if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) throw DiskFull();
  throw std::runtime_error("write failed");
}

}  // namespace

bool AcceptableName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  return true;
}

IncomingFile::IncomingFile(const binding::MappedPath& target, int64_t expected) {
  std::optional<binding::NamedEntry> entry = binding::EntryInShare(target);
  if (!entry || !AcceptableName(entry->name)) throw std::runtime_error("no place for the file");
  entry_ = std::move(*entry);
  struct statvfs disk {};
  // An unknown size (-1) or a failed fstatvfs skips this check, and a full disk then shows up in
  // Write. With 1000 free blocks of 4096 bytes, an expected size above 4096000 is refused.
  if (expected > 0 && ::fstatvfs(entry_.folder.Get(), &disk) == 0 &&
      static_cast<uint64_t>(expected) > static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize)
    throw DiskFull();
  temporary_ = TemporaryName();
  fd_ = ::openat(entry_.folder.Get(), temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0) throw std::runtime_error("cannot create the file");
}

IncomingFile::~IncomingFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlinkat(entry_.folder.Get(), temporary_.c_str(), 0);
}

void IncomingFile::Write(const char* data, std::size_t size) {
  while (size > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) WriteFailed();
    data += n;
    size -= static_cast<std::size_t>(n);
    written_ += n;
    if (counter_) counter_->store(written_);
  }
}

IncomingFile::Placed IncomingFile::Finish(bool replace) {
  // The data is on the disk before the name says the file is whole.
  if (::fsync(fd_) != 0) WriteFailed();
  struct stat existing {};
  const bool exists = ::fstatat(entry_.folder.Get(), entry_.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && (!replace || S_ISDIR(existing.st_mode))) return Placed::NameTaken;
  // RENAME_NOREPLACE makes the kernel refuse a name that appeared after the check above; EEXIST
  // then gives the same NameTaken.
  const unsigned flags = replace ? 0 : RENAME_NOREPLACE;
  if (::renameat2(entry_.folder.Get(), temporary_.c_str(), entry_.folder.Get(), entry_.name.c_str(), flags) != 0) {
    if (errno == EEXIST) return Placed::NameTaken;
    throw std::runtime_error("cannot put the file in place");
  }
  ::close(fd_);
  // Tells the destructor that there is no temporary name left to delete.
  fd_ = -1;
  return exists ? Placed::Replaced : Placed::Created;
}

}  // namespace web
