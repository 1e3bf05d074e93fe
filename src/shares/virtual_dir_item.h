#pragma once
// One share: a name that clients see under "/", the local folder behind it,
// its access bits and the time it was added.
#include <cstdint>
#include <string>
#include <string_view>

#include "shares/system_time.h"

namespace shares {

// Access bits of VirtualDIRItem::flags; other bits are kept as they come.
inline constexpr uint32_t VD_READ = 1;         // download, file size
inline constexpr uint32_t VD_FULLCONTROL = 2;  // upload, delete, rename, folders
inline constexpr uint32_t VD_HIDDEN = 4;       // left out of the root listing
inline constexpr uint32_t VD_DISABLED = 8;     // never found by path

// The longest name or path the shares file can hold, in bytes.
inline constexpr std::size_t VD_MAX_TEXT = 259;

struct VirtualDIRItem {
  uint32_t flags = 0;
  SystemTime added;
  std::string name;
  std::string path;

  // "r-x", "rwx", ... from VD_READ and VD_FULLCONTROL.
  std::string Permissions() const;

  // Takes one whole record of the shares file from the front of in. On
  // success fills this share and moves in past the record; otherwise leaves
  // both as they were.
  bool Read(std::string_view& in);
  // Appends this share as one record of the shares file.
  void Write(std::string& out) const;
};

}  // namespace shares
