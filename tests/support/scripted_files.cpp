/*
 * Sends each file call of the engine either to the test's script or to the fallback. The choice is
 * made anew on every call by testing whether the std::function is set, so a script can be added or
 * cleared between commands. The scripts are read without a lock, so change them only while no
 * session can be calling them.
 */
#include "support/scripted_files.h"

// Like most scripts, this one gets the path alone; the session is handed on only when the fallback
// answers.
ftp::TResult<std::string> ScriptedFiles::ChangeDirectory(ftp::TFTPServerThread& s, const std::string& path) {
  return changeDirectory ? changeDirectory(path) : fallback->ChangeDirectory(s, path);
}
ftp::TResult<ftp::TDone> ScriptedFiles::MakeDirectory(ftp::TFTPServerThread& s, const std::string& path) {
  return makeDirectory ? makeDirectory(path) : fallback->MakeDirectory(s, path);
}
ftp::TResult<ftp::TDone> ScriptedFiles::RemoveDirectory(ftp::TFTPServerThread& s, const std::string& path) {
  return removeDirectory ? removeDirectory(path) : fallback->RemoveDirectory(s, path);
}
ftp::TResult<ftp::TDone> ScriptedFiles::DeleteFile(ftp::TFTPServerThread& s, const std::string& path) {
  return deleteFile ? deleteFile(path) : fallback->DeleteFile(s, path);
}
ftp::TResult<ftp::TDone> ScriptedFiles::RenameFile(ftp::TFTPServerThread& s, const std::string& from,
                                                   const std::string& to) {
  return renameFile ? renameFile(from, to) : fallback->RenameFile(s, from, to);
}
ftp::TResult<int64_t> ScriptedFiles::FileSize(ftp::TFTPServerThread& s, const std::string& path) {
  return fileSize ? fileSize(path) : fallback->FileSize(s, path);
}
ftp::TResult<ScriptedFiles::Stream> ScriptedFiles::RetrieveFile(ftp::TFTPServerThread& s, const std::string& path) {
  return retrieveFile ? retrieveFile(path) : fallback->RetrieveFile(s, path);
}
// The mode reaches the script too, so it can refuse an existing name for CreateNew, for instance.
ftp::TResult<ScriptedFiles::Stream> ScriptedFiles::StoreFile(ftp::TFTPServerThread& s, const std::string& path,
                                                             ftp::TUploadMode mode) {
  return storeFile ? storeFile(path, mode) : fallback->StoreFile(s, path, mode);
}
// Unlike the path-only scripts, this one also receives the session and the scope, so a listing can
// depend on either.
ftp::TResult<ftp::TFTPListItems> ScriptedFiles::ListDirectory(ftp::TFTPServerThread& s, const std::string& path,
                                                              ftp::TListingScope scope) {
  return listDirectory ? listDirectory(s, path, scope) : fallback->ListDirectory(s, path, scope);
}
// There is no script for this call, so the fallback answers even when everything else is scripted.
// A test that needs facts must point fallback at a file system that has them.
ftp::TResult<std::optional<ftp::TFTPListItem>> ScriptedFiles::FileFacts(ftp::TFTPServerThread& s,
                                                                        const std::string& path) {
  return fallback->FileFacts(s, path);
}
// Also without a script: the fallback alone decides what happens to the time.
ftp::TResult<ftp::TDone> ScriptedFiles::SetModifiedTime(ftp::TFTPServerThread& s, const std::string& path,
                                                        std::time_t modified) {
  return fallback->SetModifiedTime(s, path, modified);
}
