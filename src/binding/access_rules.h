#pragma once
// What each file operation of a client needs of the share it reaches, and
// which path finds that share. Logging in and changing directory are never
// refused and look nothing up.
#include <cstdint>

#include "shares/virtual_dir_item.h"

namespace binding {

enum class FileOperation { List, Retrieve, FileSize, Store, Delete, Rename, MakeDirectory, RemoveDirectory };

// Argument: the path the engine resolved. WorkingDir: the session's working
// directory, for the commands whose argument arrives as typed (DELE, RNTO).
enum class LookupPath { Argument, WorkingDir };

struct AccessRule {
  LookupPath lookup;
  uint32_t requiredFlag;  // 0 when any share that is found will do
};

constexpr AccessRule AccessRuleFor(FileOperation operation) {
  switch (operation) {
    case FileOperation::List: return {LookupPath::Argument, 0};
    case FileOperation::Retrieve:
    case FileOperation::FileSize: return {LookupPath::Argument, shares::VD_READ};
    case FileOperation::Delete:
    case FileOperation::Rename: return {LookupPath::WorkingDir, shares::VD_FULLCONTROL};
    case FileOperation::Store:
    case FileOperation::MakeDirectory:
    case FileOperation::RemoveDirectory: break;
  }
  return {LookupPath::Argument, shares::VD_FULLCONTROL};
}

}  // namespace binding
