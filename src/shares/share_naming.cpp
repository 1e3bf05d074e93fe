#include "shares/share_naming.h"
#include "platform/ascii_case.h"

namespace shares {

std::string TrimFolderPath(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string DeriveShareName(std::string_view path) {
  std::string name;
  for (std::size_t i = path.size(); i-- > 0;) {
    if (path[i] != '/') {
      name.insert(name.begin(), path[i]);
    } else if (i + 1 != path.size()) {
      break;  // the separator before the last component
    }
  }
  return name;
}

bool ShareNameTaken(const VirtualDIR& table, std::string_view name) {
  if (name.empty()) return true;
  // Upper case, so that a name ending in "-la" is not read as a list option.
  std::string vpath = "/" + platform::UpperAscii(name);
  return table.FindByVirtualPath(vpath) >= 0;
}

}  // namespace shares
