#pragma once
// One request as it goes through its calls of the access handler: who
// sent it, what it may do, and what its body is being turned into.
#include <microhttpd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binding/connections.h"
#include "shares/guarded_virtual_dir.h"
#include "web/access_gate.h"
#include "web/incoming_file.h"

namespace web {

struct Exchange {
  enum class Action { None, Put, Upload, MakeFolder, LogIn };

  const shares::GuardedVirtualDIR* shares = nullptr;  // where the form's files go
  std::string ip;
  std::string path;  // decoded
  Rights rights;
  Action action = Action::None;
  uint64_t row = 0;  // the connection table's row, 0 while none
  std::shared_ptr<binding::TransferCounter> counter;
  unsigned failure = 0;  // a status that ends the request once its body is read

  std::unique_ptr<IncomingFile> incoming;  // PUT
  std::vector<std::pair<std::string, std::unique_ptr<IncomingFile>>> files;  // the form's, by name
  std::vector<std::string> refused;        // names the form sent that cannot be files
  int64_t formBytes = 0;
  std::map<std::string, std::string> fields;  // the form's other fields
  MHD_PostProcessor* form = nullptr;

  ~Exchange() {
    if (form) MHD_destroy_post_processor(form);
  }
};

}  // namespace web
