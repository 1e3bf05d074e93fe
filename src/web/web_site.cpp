#include "web/web_site.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "binding/share_folder.h"
#include "binding/virtual_path.h"
#include "ftp/list_items.h"
#include "texts/texts.h"
#include "web/file_download.h"
#include "web/folder_page.h"
#include "web/request_path.h"
#include "web/responses.h"

namespace web {

namespace {

using texts::Text;
using texts::TextKey;

std::string Argument(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, name);
  return value ? value : "";
}

// "/Music/" and "/Music" name the same folder.
std::string WithoutTrailingSlash(const std::string& path) {
  const std::size_t end = path.find_last_not_of('/');
  return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

std::vector<PageEntry> PageEntries(const ftp::TFTPListItems& listing) {
  std::vector<PageEntry> entries;
  for (std::size_t i = 0; i < listing.Count(); ++i) {
    const ftp::TFTPListItem& item = listing[i];
    if (!item.SpecialType.empty()) continue;  // no page shows a FIFO or a device
    entries.push_back({item.EntryName, item.EntryKind == ftp::EntryKind::Directory, item.ByteSize,
                       item.ModifiedUtc.value_or(0)});
  }
  return entries;
}

// Why a path of a share could not be reached, as a status.
unsigned FailureStatus(int error) { return error == ENOENT || error == ENOTDIR ? MHD_HTTP_NOT_FOUND : MHD_HTTP_FORBIDDEN; }

MHD_Result Refused(MHD_Connection* connection, unsigned status) {
  const TextKey text = status == MHD_HTTP_NOT_FOUND    ? TextKey::msgWebNotFound
                       : status == MHD_HTTP_BAD_REQUEST ? TextKey::msgWebBadPath
                                                        : TextKey::msgWebForbidden;
  return SendNote(connection, status, Text(text));
}

}  // namespace

MHD_Result WebSite::Answer(MHD_Connection* connection, const char* url, const char* method, const char*,
                           std::size_t*, void**) {
  const bool head = std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
  if (!head && std::strcmp(method, MHD_HTTP_METHOD_GET) != 0) {
    MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    if (response) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    return Queue(connection, MHD_HTTP_METHOD_NOT_ALLOWED, response);
  }
  const std::optional<std::string> path = DecodeRequestPath(url);
  if (!path) return Refused(connection, MHD_HTTP_BAD_REQUEST);
  return Get(connection, *path, head);
}

MHD_Result WebSite::Get(MHD_Connection* connection, const std::string& path, bool head) {
  if (path == "/") return Folder(connection, path, false);
  std::string virtual_path = WithoutTrailingSlash(path);
  const std::optional<binding::MappedPath> mapped = binding::MapVirtualPath(shares_, virtual_path, 0);
  if (!mapped) return Refused(connection, MHD_HTTP_NOT_FOUND);
  const platform::UniqueFd target = binding::OpenInShare(*mapped, O_PATH);
  struct stat st {};
  if (!target.Valid() || ::fstat(target.Get(), &st) != 0) return Refused(connection, FailureStatus(errno));
  if (S_ISDIR(st.st_mode)) {
    // Links in the page are relative to the folder, which needs the slash.
    if (!path.ends_with('/')) return SendRedirect(connection, MHD_HTTP_MOVED_PERMANENTLY, EncodeForLink(path) + "/");
    return Folder(connection, virtual_path, false);
  }
  try {
    Download download;
    return SendDownload(connection, *mapped, virtual_path, head, download);
  } catch (const std::runtime_error&) {
    return Refused(connection, MHD_HTTP_FORBIDDEN);
  }
}

MHD_Result WebSite::Folder(MHD_Connection* connection, const std::string& path, bool changes) {
  ftp::TFTPListItems listing;
  try {
    files_.ListDirectory(path, listing);
  } catch (const std::runtime_error&) {
    return Refused(connection, MHD_HTTP_FORBIDDEN);
  }
  PageOptions options;
  options.sort = SortKeyFrom(Argument(connection, "sort"));
  options.descending = Argument(connection, "desc") == "1";
  options.changes = changes;
  return SendPage(connection, MHD_HTTP_OK, FolderPage(path, PageEntries(listing), options));
}

}  // namespace web
