// An engine without files answers each file command as not implemented.
#include "ftp/file_system.h"
#include "ftp/reply.h"
#include "ftp/reply_codes.h"

namespace ftp {

namespace {

// Puts the command word into the shared text, so "CWD" gives: "CWD" Command not implemented. The
// failure converts to whichever TResult the calling method returns.
TFailure NotImplemented(const char* word) { return {Fill(text::kCommandNotImplemented, word)}; }

// Holds no state and ignores the session and path it is given, so one object can serve every
// session at once.
class TNoFileSystem final : public TFileSystem {
 public:
  // Both capability questions get false, matching the failures that the methods below return.
  bool HoldsFiles() const override { return false; }
  bool HasMachineFacts() const override { return false; }
  TResult<std::string> ChangeDirectory(TFTPServerThread&, const std::string&) override {
    return NotImplemented("CWD");
  }
  TResult<TDone> MakeDirectory(TFTPServerThread&, const std::string&) override { return NotImplemented("MKD"); }
  TResult<TDone> RemoveDirectory(TFTPServerThread&, const std::string&) override { return NotImplemented("RMD"); }
  // Deleting and renaming answer with the general text, which names no command.
  TResult<TDone> DeleteFile(TFTPServerThread&, const std::string&) override {
    return TFailure{text::kActionNotTaken};
  }
  TResult<TDone> RenameFile(TFTPServerThread&, const std::string&, const std::string&) override {
    return TFailure{text::kActionNotTaken};
  }
  TResult<int64_t> FileSize(TFTPServerThread&, const std::string&) override { return NotImplemented("SIZE"); }
  TResult<std::unique_ptr<TStream>> RetrieveFile(TFTPServerThread&, const std::string&) override {
    return NotImplemented("RETR");
  }
  // The upload mode is ignored, so the answer names STOR for each of them.
  TResult<std::unique_ptr<TStream>> StoreFile(TFTPServerThread&, const std::string&, TUploadMode) override {
    return NotImplemented("STOR");
  }
  TResult<TFTPListItems> ListDirectory(TFTPServerThread&, const std::string&, TListingScope) override {
    return TFailure{"No OnListDirectory event found!"};  // the words clients of this engine have always seen
  }
  TResult<std::optional<TFTPListItem>> FileFacts(TFTPServerThread&, const std::string&) override {
    return NotImplemented("MLST");
  }
  TResult<TDone> SetModifiedTime(TFTPServerThread&, const std::string&, std::time_t) override {
    return NotImplemented("MFMT");
  }
};

}  // namespace

// The object is built on the first call, which C++ makes safe between threads, and lasts until the
// program ends. Callers borrow the reference and must not delete it.
TFileSystem& NoFileSystem() {
  static TNoFileSystem none;
  return none;
}

}  // namespace ftp
