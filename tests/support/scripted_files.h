/*
 * Gives tests a file system made of replaceable functions. The engine calls the virtual methods,
 * and these look at the public function members to find the script for that operation. One object
 * can serve several sessions at once, so whatever a script captures is shared between them.
 */
#pragma once
// A file system whose calls each test scripts as it needs; a call not
// scripted goes to `fallback`, by default an engine without files.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "ftp/file_system.h"

class ScriptedFiles : public ftp::TFileSystem {
 public:
  // The usual script shape: a path goes in, and a value or a TFailure comes out. Operations that
  // need more than one path spell out their own type below.
  template <class T>
  using Call = std::function<ftp::TResult<T>(const std::string& path)>;
  using Stream = std::unique_ptr<ftp::TStream>;

  // Not owned and never checked for null, so it must point to a file system that lives as long as
  // the sessions using it.
  ftp::TFileSystem* fallback = &ftp::NoFileSystem();
  Call<std::string> changeDirectory;
  Call<ftp::TDone> makeDirectory, removeDirectory, deleteFile;
  std::function<ftp::TResult<ftp::TDone>(const std::string& from, const std::string& to)> renameFile;
  Call<int64_t> fileSize;
  // Each call hands a stream over to the engine by unique_ptr, so a script has to make a new one
  // every time.
  Call<Stream> retrieveFile;
  std::function<ftp::TResult<Stream>(const std::string& path, ftp::TUploadMode mode)> storeFile;
  std::function<ftp::TResult<ftp::TFTPListItems>(ftp::TFTPServerThread& s, const std::string& path,
                                                 ftp::TListingScope scope)>
      listDirectory;

  // True even while nothing is scripted and whatever the fallback says, so a test gets a server
  // with files just by attaching this object.
  bool HoldsFiles() const override { return true; }
  // Taken from the fallback because FileFacts has no script here; the answer must match the object
  // that will supply the facts.
  bool HasMachineFacts() const override { return fallback->HasMachineFacts(); }
  ftp::TResult<std::string> ChangeDirectory(ftp::TFTPServerThread& s, const std::string& path) override;
  ftp::TResult<ftp::TDone> MakeDirectory(ftp::TFTPServerThread& s, const std::string& path) override;
  ftp::TResult<ftp::TDone> RemoveDirectory(ftp::TFTPServerThread& s, const std::string& path) override;
  ftp::TResult<ftp::TDone> DeleteFile(ftp::TFTPServerThread& s, const std::string& path) override;
  ftp::TResult<ftp::TDone> RenameFile(ftp::TFTPServerThread& s, const std::string& from,
                                      const std::string& to) override;
  ftp::TResult<int64_t> FileSize(ftp::TFTPServerThread& s, const std::string& path) override;
  ftp::TResult<Stream> RetrieveFile(ftp::TFTPServerThread& s, const std::string& path) override;
  ftp::TResult<Stream> StoreFile(ftp::TFTPServerThread& s, const std::string& path, ftp::TUploadMode mode) override;
  ftp::TResult<ftp::TFTPListItems> ListDirectory(ftp::TFTPServerThread& s, const std::string& path,
                                                 ftp::TListingScope scope) override;
  ftp::TResult<std::optional<ftp::TFTPListItem>> FileFacts(ftp::TFTPServerThread& s, const std::string& path) override;
  ftp::TResult<ftp::TDone> SetModifiedTime(ftp::TFTPServerThread& s, const std::string& path,
                                           std::time_t modified) override;
};
