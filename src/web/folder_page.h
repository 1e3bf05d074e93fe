#pragma once
// The page of a folder: its entries (name, size, date), folders first,
// sorted by the column the person chose; on a full-control share also the
// forms to upload files and make a folder, which work without script.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace web {

struct PageEntry {
  std::string name;
  bool folder = false;
  int64_t size = 0;
  std::time_t modified = 0;
};

enum class SortKey { Name, Size, Date };

struct PageOptions {
  SortKey sort = SortKey::Name;
  bool descending = false;
  bool changes = false;  // the forms to upload and make folders
  bool logIn = false;    // a link to the login page, which would allow changes
  std::string notice;    // a line above the list, e.g. what an upload did
};

// From the page's query ("name", "size", "date"); names for anything else.
SortKey SortKeyFrom(std::string_view text);

// Folders first, then by key; names compare case-insensitively.
void SortEntries(std::vector<PageEntry>& entries, SortKey key, bool descending);

// The page of the folder at path (a virtual path, "/" for the shares).
std::string FolderPage(const std::string& path, std::vector<PageEntry> entries, const PageOptions& options);

}  // namespace web
