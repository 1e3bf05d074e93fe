#include "shares/share_naming.h"

#include <filesystem>

#include "platform/ascii_case.h"
#include "platform/case_fold.h"

namespace shares {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

std::string WorkingFolder() {
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  return error ? std::string() : cwd.string();
}

}  // namespace

std::string NormaliseFolderPath(std::string_view path, std::string_view cwd) {
  if (path.empty()) return {};
  std::filesystem::path full(path);
  if (full.is_relative()) full = std::filesystem::path(cwd) / full;
  std::string normal = full.lexically_normal().string();
  // lexically_normal keeps a final "/" and a leading "///".
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string NormaliseFolderPath(std::string_view path) { return NormaliseFolderPath(path, WorkingFolder()); }

int FindShareOfFolder(const VirtualDIR& table, std::string_view folder) {
  const std::string cwd = WorkingFolder();
  const std::string wanted = NormaliseFolderPath(folder, cwd);
  for (uint32_t i = 0; i < table.count(); ++i) {
    // Shares files written before paths were normalised may hold any spelling.
    if (platform::CompareNoCase(NormaliseFolderPath(table.items()[i].path, cwd), wanted) == 0)
      return static_cast<int>(i);
  }
  return -1;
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

std::string FreeShareName(const VirtualDIR& table, std::string_view name) {
  std::string free(name);
  // The table holds at most VD_MAX_SHARES names, so one of that many more is free.
  for (uint32_t number = 2; !name.empty() && ShareNameTaken(table, free) && number <= VD_MAX_SHARES + 1; ++number)
    free = std::string(name) + " (" + std::to_string(number) + ")";
  return free;
}

bool ShareNameUsable(std::string_view name) {
  if (name.empty() || IsBlank(name.front()) || IsBlank(name.back())) return false;
  if (name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace shares
