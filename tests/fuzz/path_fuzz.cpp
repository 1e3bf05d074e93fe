// Path resolution and virtual-path mapping: whatever a client types, a path
// that maps lies inside its share's folder and climbs out of it nowhere.
#include "binding/virtual_path.h"
#include "ftp/path.h"
#include "fuzz_support.h"
#include "shares/guarded_virtual_dir.h"

namespace {

// A static local's initialiser fills the table once, on the first input, so later inputs map
// against the same three shares. "pub" and "pub2" begin alike on purpose of the prefix check
// below.
shares::GuardedVirtualDIR& Shares() {
  static shares::GuardedVirtualDIR table;
  static const bool filled = table.Edit([](shares::VirtualDIR& t) {
    t.Add("pub", "/srv/pub", shares::VD_READ);
    t.Add("Full", "/srv/full/", shares::VD_READ | shares::VD_FULLCONTROL);
    t.Add("pub2", "/srv/pub2", shares::VD_READ);
    return true;
  });
  (void)filled;
  return table;
}

// The "/" after the base keeps "/srv/pub2/x" from passing as part of "/srv/pub". The two ".."
// tests look for whole components, so "/srv/pub/..a" is still inside.
bool InsideFolder(const std::string& local) {
  for (const char* folder : {"/srv/pub", "/srv/full", "/srv/pub2"}) {
    const std::string base = folder;
    if (local == base || local.rfind(base + "/", 0) == 0) {
      const std::string rest = local.substr(base.size());
      return rest.find("/../") == std::string::npos && !rest.ends_with("/..");
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input = fuzz::Text(data, size);
  const std::size_t split = input.find('\n');
  const std::string base = "/" + input.substr(0, split);
  // Without a newline the whole input is the base and the argument is empty.
  const std::string arg = split == std::string::npos ? std::string() : input.substr(split + 1);
  std::string path = ftp::ResolveFtpPath(base, arg, '/');
  // A path that maps to no share passes unchecked.
  if (auto mapped = binding::MapVirtualPath(Shares(), path, 0)) FUZZ_CHECK(InsideFolder(mapped->LocalPath));
  return 0;
}
