#include "binding/file_system_binding.h"

#include "binding/virtual_path.h"
#include "ftp/server.h"
#include "ftp/session.h"

namespace binding {

void FileSystemBinding::Attach(ftp::TFTPServer& server) {
  using namespace std::placeholders;
  server.OnChangeDirectory = std::bind(&FileSystemBinding::FTPServerChangeDirectory, this, _1, _2);
  server.OnListDirectory = std::bind(&FileSystemBinding::FTPServerListDirectory, this, _1, _2, _3);
  server.OnRetrieveFile = std::bind(&FileSystemBinding::FTPServerRetrieveFile, this, _1, _2, _3);
  server.OnStoreFile = std::bind(&FileSystemBinding::FTPServerStoreFile, this, _1, _2, _3, _4);
  server.OnDeleteFile = std::bind(&FileSystemBinding::FTPServerDeleteFile, this, _1, _2);
  server.OnRenameFile = std::bind(&FileSystemBinding::FTPServerRenameFile, this, _1, _2, _3);
  server.OnMakeDirectory = std::bind(&FileSystemBinding::FTPServerMakeDirectory, this, _1, _2);
  server.OnRemoveDirectory = std::bind(&FileSystemBinding::FTPServerRemoveDirectory, this, _1, _2);
  server.OnGetFileSize = std::bind(&FileSystemBinding::FTPServerGetFileSize, this, _1, _2, _3);
  server.OnUserLogin = std::bind(&FileSystemBinding::FTPServerUserLogin, this, _1, _2, _3, _4);
  server.OnDisconnect = std::bind(&FileSystemBinding::FTPServerDisconnect, this, _1);
  server.OnBeforeCommandHandler = std::bind(&FileSystemBinding::FTPServerBeforeCommandHandler, this, _1, _2, _3);
  server.OnAfterCommandHandler = [](ftp::TFTPServer&, ftp::TFTPServerThread&) {};
  server.OnException = [](ftp::TFTPServerThread&, const std::exception&) {};
}

void FileSystemBinding::Recorded(ftp::TFTPServerThread& session, const std::string& path) {
  connections_.AddOrUpdate(session.Connection().Peer().address, path);
  events_.ConnectionsChanged();
}

}  // namespace binding
