#pragma once
// A file system whose calls each test scripts as it needs; a call not
// scripted fails as an engine without files answers it.
#include <cstdint>
#include <functional>
#include <string>

#include "ftp/file_system.h"

class ScriptedFiles : public ftp::TFileSystem {
 public:
  template <class T>
  using Call = std::function<ftp::TResult<T>(const std::string& path)>;

  Call<std::string> changeDirectory;
  Call<ftp::TDone> makeDirectory, removeDirectory, deleteFile;
  std::function<ftp::TResult<ftp::TDone>(const std::string& from, const std::string& to)> renameFile;
  Call<int64_t> fileSize;

  ftp::TResult<std::string> ChangeDirectory(ftp::TFTPServerThread& s, const std::string& path) override;
  ftp::TResult<ftp::TDone> MakeDirectory(ftp::TFTPServerThread& s, const std::string& path) override;
  ftp::TResult<ftp::TDone> RemoveDirectory(ftp::TFTPServerThread& s, const std::string& path) override;
  ftp::TResult<ftp::TDone> DeleteFile(ftp::TFTPServerThread& s, const std::string& path) override;
  ftp::TResult<ftp::TDone> RenameFile(ftp::TFTPServerThread& s, const std::string& from,
                                      const std::string& to) override;
  ftp::TResult<int64_t> FileSize(ftp::TFTPServerThread& s, const std::string& path) override;
};
