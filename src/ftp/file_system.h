#pragma once
// TFileSystem: what the engine asks of the files behind it, in its own terms
// (the client's absolute paths). Each call returns its value or the reason it
// failed, in words for the client; the engine knows nothing of where files lie.
#include <concepts>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "ftp/list_items.h"
#include "ftp/stream.h"

namespace ftp {

class TFTPServerThread;

// Why a call failed, as the client is told.
struct TFailure {
  std::string reason;
  // An upload that had to create its file found the name taken (STOU then
  // draws another).
  bool nameTaken = false;
};

// The value of a call that only acts.
struct TDone {};

template <class T>
class TResult {
 public:
  TResult(T value) : outcome_(std::move(value)) {}
  // Anything that converts to the value, such as a stream of a derived type.
  template <class U>
    requires(std::convertible_to<U, T> && !std::same_as<std::remove_cvref_t<U>, T>)
  TResult(U&& value) : outcome_(std::in_place_type<T>, std::forward<U>(value)) {}
  TResult(TFailure failure) : outcome_(std::move(failure)) {}
  bool Ok() const { return std::holds_alternative<T>(outcome_); }
  const TFailure& Failure() const { return std::get<TFailure>(outcome_); }
  const std::string& Reason() const { return Failure().reason; }
  // The value; a failure is raised with its reason, which the command then
  // answers with, as any error inside a command is.
  T Take() && {
    if (!Ok()) throw std::runtime_error(Reason());
    return std::get<T>(std::move(outcome_));
  }

 private:
  std::variant<T, TFailure> outcome_;
};

// How an upload opens its file; it is never emptied here: the engine does
// that once the client is connected.
enum class TUploadMode {
  Replace,    // STOR: created when missing
  Append,     // APPE: created when missing
  CreateNew,  // STOU: a name already taken fails with TFailure::nameTaken
};

// Which entries a listing holds.
struct TListingScope {
  bool FolderOnly = false;  // MLSD: the path names a folder, never a pattern of names
  bool ShowHidden = false;  // the client asked for hidden entries too ("LIST -a", MLSD)
};

// Called on session threads, several at once; `session` is the caller's.
class TFileSystem {
 public:
  virtual ~TFileSystem() = default;
  // What the file system offers. Commands it does not offer are answered as
  // not implemented before anything else is looked at; FEAT names only what
  // is offered.
  // Transfers, listings and the commands on files and folders.
  virtual bool HoldsFiles() const = 0;
  // The facts of entries (MLST, MLSD, MDTM) and setting modification times (MFMT).
  virtual bool HasMachineFacts() const = 0;
  // The folder a session may change to, as it will show it ("/" for "").
  virtual TResult<std::string> ChangeDirectory(TFTPServerThread& session, const std::string& path) = 0;
  virtual TResult<TDone> MakeDirectory(TFTPServerThread& session, const std::string& path) = 0;
  virtual TResult<TDone> RemoveDirectory(TFTPServerThread& session, const std::string& path) = 0;
  virtual TResult<TDone> DeleteFile(TFTPServerThread& session, const std::string& path) = 0;
  // Replaces a file at `to`, as clients that upload under a temporary name expect.
  virtual TResult<TDone> RenameFile(TFTPServerThread& session, const std::string& from, const std::string& to) = 0;
  virtual TResult<int64_t> FileSize(TFTPServerThread& session, const std::string& path) = 0;
  // The file of a download or an upload; the engine owns the stream from
  // then on. Never null.
  virtual TResult<std::unique_ptr<TStream>> RetrieveFile(TFTPServerThread& session, const std::string& path) = 0;
  virtual TResult<std::unique_ptr<TStream>> StoreFile(TFTPServerThread& session, const std::string& path,
                                                      TUploadMode mode) = 0;
  // The entries a path names (a folder's, or one file's, or those a pattern
  // matches); a path that names nothing lists as empty.
  virtual TResult<TFTPListItems> ListDirectory(TFTPServerThread& session, const std::string& path,
                                               TListingScope scope) = 0;
  // MLST, MDTM, MLSD: the facts of the one entry a path names, as a listing
  // would show it; nothing when the client may see nothing there.
  virtual TResult<std::optional<TFTPListItem>> FileFacts(TFTPServerThread& session, const std::string& path) = 0;
  // MFMT: a file's modification time (UTC).
  virtual TResult<TDone> SetModifiedTime(TFTPServerThread& session, const std::string& path,
                                         std::time_t modified) = 0;
};

// The file system of an engine that has none attached: every call fails,
// naming the command as not implemented. It keeps no state.
TFileSystem& NoFileSystem();

}  // namespace ftp
