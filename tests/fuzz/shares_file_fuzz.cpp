// The shares file: any bytes load without harm, and what was loaded saves
// and loads again to the same table.
#include "fuzz_support.h"
#include "shares/virtual_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string file = fuzz::WriteScratch("anonymous.shr", fuzz::Text(data, size));
  shares::VirtualDIR first;
  const uint32_t loaded = first.Load(file, "anonymous");
  FUZZ_CHECK(loaded == first.count() && loaded <= shares::VD_MAX_SHARES);
  const std::string copy = fuzz::Scratch() + "copy.shr";
  FUZZ_CHECK(first.Save(copy) == loaded);
  shares::VirtualDIR second;
  FUZZ_CHECK(second.Load(copy, "anonymous") == loaded);
  for (uint32_t i = 0; i < loaded; ++i) {
    const auto &a = first.items()[i], &b = second.items()[i];
    FUZZ_CHECK(a.name == b.name && a.path == b.path && a.flags == b.flags);
  }
  return 0;
}
