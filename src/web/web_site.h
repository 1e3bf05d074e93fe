#pragma once
// What the web side answers: a page per folder (the shares at "/") and the
// files themselves, through the same share table and file layer as FTP,
// so that a browser sees exactly what an FTP client sees.
#include <microhttpd.h>

#include <string>

#include "binding/file_system_binding.h"
#include "shares/guarded_virtual_dir.h"

namespace web {

class WebSite {
 public:
  WebSite(binding::FileSystemBinding& files, const shares::GuardedVirtualDIR& shares)
      : files_(files), shares_(shares) {}

  // libmicrohttpd's access handler, for one call of one request.
  MHD_Result Answer(MHD_Connection* connection, const char* url, const char* method, const char* upload_data,
                    std::size_t* upload_data_size, void** context);

 private:
  MHD_Result Get(MHD_Connection* connection, const std::string& path, bool head);
  MHD_Result Folder(MHD_Connection* connection, const std::string& path, bool changes);

  binding::FileSystemBinding& files_;
  const shares::GuardedVirtualDIR& shares_;
};

}  // namespace web
