#pragma once
// Opening local files for transfers with the sharing rules of the program:
// a download lets others read but not write; an upload lets no one else in.
// The rules hold between the program's sessions and towards other programs
// that honour advisory locks (flock); a lock ends when the engine closes
// the stream. Every file is opened below its share's folder.
#include <cstdint>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "binding/virtual_path.h"
#include "ftp/stream.h"

namespace binding {

// Errors name the file by `shown`, the client's path: a reply must never
// show where the server keeps its files.

// Throws "Cannot open file <shown>" when the file cannot be read or is being
// written.
std::unique_ptr<ftp::TStream> OpenForDownload(const MappedPath& file, const std::string& shown);

// An upload that had to create its file found the name taken.
class NameTaken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file is never emptied here: the engine does that once the data
// connection is open.
enum class UploadMode {
  Existing,   // STOR, APPE: the file is created when missing
  CreateNew,  // STOU: throws NameTaken when the name exists
};

// Throws "Cannot create file <shown>" when the file cannot be created or
// opened, or is in use by another transfer.
std::unique_ptr<ftp::TStream> OpenForUpload(const MappedPath& file, const std::string& shown, UploadMode mode);

// The size of a regular file; -1 for anything else (a folder, a FIFO, a
// device) or a file that cannot be reached.
int64_t LocalFileSize(const MappedPath& file);

// Sets a regular file's modification time (its access time stays); throws
// "Cannot set the time of <shown>" when it cannot.
void SetLocalModifiedTime(const MappedPath& file, const std::string& shown, std::time_t modified);

}  // namespace binding
