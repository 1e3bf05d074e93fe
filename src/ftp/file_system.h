#pragma once
// TFileSystem: what the engine asks of the files behind it, in its own terms
// (the client's absolute paths). Each call returns its value or the reason it
// failed, in words for the client; the engine knows nothing of where files lie.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace ftp {

class TFTPServerThread;

// Why a call failed, as the client is told.
struct TFailure {
  std::string reason;
};

// The value of a call that only acts.
struct TDone {};

template <class T>
class TResult {
 public:
  TResult(T value) : outcome_(std::move(value)) {}
  TResult(TFailure failure) : outcome_(std::move(failure)) {}
  bool Ok() const { return std::holds_alternative<T>(outcome_); }
  const std::string& Reason() const { return std::get<TFailure>(outcome_).reason; }
  // The value; a failure is raised with its reason, which the command then
  // answers with, as any error inside a command is.
  T Take() && {
    if (!Ok()) throw std::runtime_error(Reason());
    return std::get<T>(std::move(outcome_));
  }

 private:
  std::variant<T, TFailure> outcome_;
};

// Called on session threads, several at once; `session` is the caller's.
class TFileSystem {
 public:
  virtual ~TFileSystem() = default;
  // The folder a session may change to, as it will show it ("/" for "").
  virtual TResult<std::string> ChangeDirectory(TFTPServerThread& session, const std::string& path) = 0;
  virtual TResult<TDone> MakeDirectory(TFTPServerThread& session, const std::string& path) = 0;
  virtual TResult<TDone> RemoveDirectory(TFTPServerThread& session, const std::string& path) = 0;
  virtual TResult<TDone> DeleteFile(TFTPServerThread& session, const std::string& path) = 0;
  // Replaces a file at `to`, as clients that upload under a temporary name expect.
  virtual TResult<TDone> RenameFile(TFTPServerThread& session, const std::string& from, const std::string& to) = 0;
  virtual TResult<int64_t> FileSize(TFTPServerThread& session, const std::string& path) = 0;
};

// The file system of an engine that has none attached: every call fails,
// naming the command as not implemented. It keeps no state.
TFileSystem& NoFileSystem();

}  // namespace ftp
