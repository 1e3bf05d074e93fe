#include "binding/virtual_path.h"

#include "platform/wire_names.h"

namespace binding {

namespace {

// True when a component of rest, split at "/" and at "\", is "..": such a
// path could lead out of the share's folder.
bool ClimbsOut(std::string_view rest) {
  while (true) {
    std::size_t end = rest.find_first_of("/\\");
    if (rest.substr(0, end) == "..") return true;
    if (end == std::string_view::npos) return false;
    rest.remove_prefix(end + 1);
  }
}

std::optional<MappedPath> MapInShare(const shares::VirtualDIR& table, int index, std::string_view targetPath,
                                     uint32_t requiredFlag) {
  if (index < 0) return std::nullopt;
  const shares::VirtualDIRItem& share = table.items()[index];
  if ((share.flags & requiredFlag) != requiredFlag) return std::nullopt;
  // A zero byte would end the path early for the system, after the check.
  if (targetPath.find('\0') != std::string_view::npos) return std::nullopt;
  std::optional<std::string_view> rest = table.PathInShare(targetPath, index);
  if (!rest || ClimbsOut(*rest)) return std::nullopt;
  std::optional<std::string> local = table.LocalPath(targetPath, index);
  if (!local) return std::nullopt;
  return MappedPath{std::move(*local), share.Permissions(), share.path, std::string(*rest)};
}

}  // namespace

std::optional<MappedPath> MapVirtualPath(const shares::GuardedVirtualDIR& shares, std::string& path,
                                         uint32_t requiredFlag) {
  path = platform::NameFromWire(path);  // names come as listings gave them
  return shares.View([&](const shares::VirtualDIR& table) {
    int index = table.FindByVirtualPath(path);
    return MapInShare(table, index, path, requiredFlag);
  });
}

}  // namespace binding
