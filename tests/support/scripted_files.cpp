#include "support/scripted_files.h"

namespace {
ftp::TFileSystem& None() { return ftp::NoFileSystem(); }
}  // namespace

ftp::TResult<std::string> ScriptedFiles::ChangeDirectory(ftp::TFTPServerThread& s, const std::string& path) {
  return changeDirectory ? changeDirectory(path) : None().ChangeDirectory(s, path);
}
ftp::TResult<ftp::TDone> ScriptedFiles::MakeDirectory(ftp::TFTPServerThread& s, const std::string& path) {
  return makeDirectory ? makeDirectory(path) : None().MakeDirectory(s, path);
}
ftp::TResult<ftp::TDone> ScriptedFiles::RemoveDirectory(ftp::TFTPServerThread& s, const std::string& path) {
  return removeDirectory ? removeDirectory(path) : None().RemoveDirectory(s, path);
}
ftp::TResult<ftp::TDone> ScriptedFiles::DeleteFile(ftp::TFTPServerThread& s, const std::string& path) {
  return deleteFile ? deleteFile(path) : None().DeleteFile(s, path);
}
ftp::TResult<ftp::TDone> ScriptedFiles::RenameFile(ftp::TFTPServerThread& s, const std::string& from,
                                                   const std::string& to) {
  return renameFile ? renameFile(from, to) : None().RenameFile(s, from, to);
}
ftp::TResult<int64_t> ScriptedFiles::FileSize(ftp::TFTPServerThread& s, const std::string& path) {
  return fileSize ? fileSize(path) : None().FileSize(s, path);
}
