#pragma once
// A download: a regular file of a share sent whole or in part, with the
// headers that let browsers and download tools cache and resume it. The
// bytes go by sendfile (libmicrohttpd's file-descriptor responses).
#include <microhttpd.h>

#include <cstdint>
#include <string>

#include "binding/virtual_path.h"

namespace web {

struct Download {
  int64_t size = 0;   // the whole file
  int64_t bytes = 0;  // what this answer sends (0 for 304, 416, HEAD)
};

// Answers GET or HEAD of the file; shown is the client's path, for errors.
// Throws std::runtime_error when the file cannot be opened for reading
// (another transfer writes it, or it is no regular file).
MHD_Result SendDownload(MHD_Connection* connection, const binding::MappedPath& file, const std::string& shown,
                        bool head, Download& download);

}  // namespace web
