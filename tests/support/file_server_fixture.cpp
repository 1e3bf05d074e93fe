/*
 * Serves the engine's file calls from a temporary folder. The constructor puts lambdas into the
 * shared scripted file system and attaches it to the server; each lambda that touches the disk
 * maps its virtual path through Local first. A failed open or stat becomes a TFailure for the
 * engine to report. Operations that get no lambda here go to the fallback.
 */
#include "support/file_server_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ftp/list_items.h"
#include "ftp/session.h"
#include "ftp/stream.h"

namespace fs = std::filesystem;

FileServerTest::FileServerTest() {
  AcceptAllLogins();
  server.FileSystem = &files;
  files.changeDirectory = [this](const std::string& path) -> ftp::TResult<std::string> {
    const std::string dir = path.empty() ? "/" : path;
    if (!fs::is_directory(Local(dir))) return ftp::TFailure{"No such directory " + dir};
    return dir;
  };
  files.retrieveFile = [this](const std::string& name) -> ftp::TResult<ScriptedFiles::Stream> {
    int fd = ::open(Local(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ftp::TFailure{"Requested action aborted: local error in processing."};
    return std::make_unique<ftp::TFileStream>(platform::UniqueFd(fd), Local(name));
  };
  // Never emptied here: the engine does that once the data connection is open.
  files.storeFile = [this](const std::string& name, ftp::TUploadMode mode) -> ftp::TResult<ScriptedFiles::Stream> {
    const bool create_new = mode == ftp::TUploadMode::CreateNew;
    // O_EXCL makes the existence check and the creation one atomic step, so CreateNew on a name
    // already taken fails with EEXIST, while other modes open the file that is there.
    int fd = ::open(Local(name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (create_new ? O_EXCL : 0), 0644);
    // Only this failure passes true as well, which sets a name clash apart from other open errors.
    if (fd < 0 && errno == EEXIST) return ftp::TFailure{"exists", true};
    if (fd < 0) return ftp::TFailure{"Cannot create file " + Local(name)};
    return std::make_unique<ftp::TFileStream>(platform::UniqueFd(fd), Local(name));
  };
  files.listDirectory = [this](ftp::TFTPServerThread&, const std::string& path, ftp::TListingScope) {
    events.Add("list:" + path);
    ftp::TFTPListItems items;
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields no entries, so the result is an empty
    // list rather than an exception.
    for (const auto& entry : fs::directory_iterator(Local(path), ec)) {
      auto& item = items.Add();
      item.EntryName = entry.path().filename().string();
      item.EntryKind = entry.is_directory() ? ftp::EntryKind::Directory : ftp::EntryKind::File;
      item.ByteSize = entry.is_directory() ? 0 : static_cast<int64_t>(entry.file_size());
    }
    return ftp::TResult<ftp::TFTPListItems>(std::move(items));
  };
  files.fileSize = [this](const std::string& name) -> ftp::TResult<int64_t> {
    struct stat st {};
    if (::stat(Local(name).c_str(), &st) != 0) return ftp::TFailure{"Requested action aborted: local error in processing."};
    return static_cast<int64_t>(st.st_size);
  };
}

FileServerTest::~FileServerTest() {
  // An exception leaving a destructor would end the whole test program, so a failed stop is
  // swallowed.
  try {
    server.SetActive(false);
  } catch (const std::exception&) {
  }
}

std::string FileServerTest::Local(const std::string& virtual_path) const {
  // Joining an absolute path would replace the root, so the leading slash is dropped first:
  // "/a/b.txt" becomes a/b.txt under the root.
  return (root.Path() / fs::path(virtual_path).relative_path()).string();
}

void FileServerTest::OpenLoggedIn(FtpClient& client) {
  Open(client);
  client.Login();
}
