// An engine without files answers each file command as not implemented.
#include "ftp/file_system.h"
#include "ftp/reply.h"
#include "ftp/reply_codes.h"

namespace ftp {

namespace {

TFailure NotImplemented(const char* word) { return {Fill(text::kCommandNotImplemented, word)}; }

class TNoFileSystem final : public TFileSystem {
 public:
  TResult<std::string> ChangeDirectory(TFTPServerThread&, const std::string&) override {
    return NotImplemented("CWD");
  }
  TResult<TDone> MakeDirectory(TFTPServerThread&, const std::string&) override { return NotImplemented("MKD"); }
  TResult<TDone> RemoveDirectory(TFTPServerThread&, const std::string&) override { return NotImplemented("RMD"); }
  TResult<TDone> DeleteFile(TFTPServerThread&, const std::string&) override {
    return TFailure{text::kActionNotTaken};
  }
  TResult<TDone> RenameFile(TFTPServerThread&, const std::string&, const std::string&) override {
    return TFailure{text::kActionNotTaken};
  }
  TResult<int64_t> FileSize(TFTPServerThread&, const std::string&) override { return NotImplemented("SIZE"); }
};

}  // namespace

TFileSystem& NoFileSystem() {
  static TNoFileSystem none;
  return none;
}

}  // namespace ftp
