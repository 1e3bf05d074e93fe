#pragma once
// What the web side answers: a page per folder (the shares at "/"), the
// files themselves, uploads and new folders on full-control shares, and the
// login page. Everything goes through the same share table, file layer and
// access rules as FTP, so that a browser sees exactly what an FTP client sees.
#include <microhttpd.h>

#include <string>

#include "binding/events.h"
#include "binding/file_system_binding.h"
#include "ftp/server.h"
#include "shares/guarded_virtual_dir.h"
#include "web/access_gate.h"
#include "web/exchange.h"
#include "web/transfer_rows.h"

namespace web {

struct SiteParts {
  binding::FileSystemBinding& files;
  const shares::GuardedVirtualDIR& shares;
  binding::ConnectionTable& connections;
  binding::Events& events;
  ftp::TFTPServer& server;  // its access rules and login guard
};

class WebSite {
 public:
  explicit WebSite(const SiteParts& parts)
      : files_(parts.files), shares_(parts.shares), gate_(parts.server), rows_(parts.connections, parts.events) {}

  AccessGate& Gate() { return gate_; }
  // Ends the connection of a web transfer's row; false when it is no such row.
  bool Disconnect(uint64_t row) { return rows_.Disconnect(row); }

  // libmicrohttpd's access handler, once per call, and its completion.
  MHD_Result Answer(MHD_Connection* connection, const char* url, const char* method, const char* upload_data,
                    std::size_t* upload_data_size, void** context);
  void Completed(void** context);

 private:
  MHD_Result Begin(MHD_Connection* connection, const char* url, const char* method, Exchange& exchange);
  MHD_Result Get(MHD_Connection* connection, Exchange& exchange, bool head);
  MHD_Result Folder(MHD_Connection* connection, const std::string& path, const Rights& rights,
                    const std::string& notice = {}, unsigned status = MHD_HTTP_OK);
  MHD_Result BeginPut(MHD_Connection* connection, Exchange& exchange);
  MHD_Result BeginForm(MHD_Connection* connection, Exchange& exchange);
  void Feed(Exchange& exchange, const char* data, std::size_t size);
  MHD_Result Finish(MHD_Connection* connection, Exchange& exchange);
  MHD_Result FinishPut(MHD_Connection* connection, Exchange& exchange);
  MHD_Result FinishUpload(MHD_Connection* connection, Exchange& exchange);
  MHD_Result FinishFolder(MHD_Connection* connection, Exchange& exchange);
  MHD_Result FinishLogIn(MHD_Connection* connection, Exchange& exchange);
  // The form's iterator: one piece of one field.
  static MHD_Result FormPiece(void* exchange, MHD_ValueKind, const char* key, const char* filename, const char*,
                              const char*, const char* data, uint64_t offset, std::size_t size);
  void BeginRow(MHD_Connection* connection, Exchange& exchange, bool upload, int64_t size);
  // Whether the page of path offers changes: a full-control share's folder
  // and a visitor who may change files.
  bool Changeable(const std::string& path, const Rights& rights) const;

  binding::FileSystemBinding& files_;
  const shares::GuardedVirtualDIR& shares_;
  AccessGate gate_;
  TransferRows rows_;
};

}  // namespace web
