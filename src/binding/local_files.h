#pragma once
// Opening local files for transfers with the sharing rules of the program:
// a download lets others read but not write; an upload lets no one else in.
// The rules hold between the program's sessions and towards other programs
// that honour advisory locks (flock); a lock ends when the engine closes
// the stream.
#include <cstdint>
#include <memory>
#include <string>

#include "ftp/stream.h"

namespace binding {

// Errors name the file by `shown`, the client's path: a reply must never
// show where the server keeps its files.

// Throws "Cannot open file <shown>" when the file cannot be read or is being
// written.
std::unique_ptr<ftp::TStream> OpenForDownload(const std::string& path, const std::string& shown);

enum class UploadMode {
  Replace,    // STOR: the file is emptied
  Keep,       // APPE, and STOR after REST: the content stays
  CreateNew,  // STOU: throws ftp::NameClash when the name exists
};

// Throws "Cannot create file <shown>" when the file cannot be created or
// opened, or is in use by another transfer.
std::unique_ptr<ftp::TStream> OpenForUpload(const std::string& path, const std::string& shown, UploadMode mode);

// The size of a readable regular file; -1 for anything else (a folder, a
// FIFO, a device) or a file that cannot be opened.
int64_t LocalFileSize(const std::string& path);

}  // namespace binding
