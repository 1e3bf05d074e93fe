#pragma once
// What each file operation of a client needs of the share its path reaches.
// Logging in and changing directory are never refused.
#include <cstdint>

#include "shares/virtual_dir_item.h"

namespace binding {

enum class FileOperation { List, Retrieve, FileSize, Store, Delete, Rename, MakeDirectory, RemoveDirectory };

// 0 when any share that is found will do.
constexpr uint32_t RequiredFlagFor(FileOperation operation) {
  switch (operation) {
    case FileOperation::List: return 0;
    case FileOperation::Retrieve:
    case FileOperation::FileSize: return shares::VD_READ;
    case FileOperation::Store:
    case FileOperation::Delete:
    case FileOperation::Rename:
    case FileOperation::MakeDirectory:
    case FileOperation::RemoveDirectory: break;
  }
  return shares::VD_FULLCONTROL;
}

}  // namespace binding
