/*
 * Answers the requests of the web side: folder pages, downloads, uploads, new folders and logins.
 * libmicrohttpd calls Answer several times for a request with a body, and an Exchange kept in its
 * context pointer carries the state between the calls. The first call goes to Begin, which either
 * queues a reply or sets up for a body; calls with data go to Feed, and the last one to Finish,
 * which picks the closing method by action. Completed ends the transfer row and deletes the
 * Exchange. A failure while the body arrives is noted in the Exchange and answered in Finish.
 */
#include "web/web_site.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "binding/share_folder.h"
#include "binding/virtual_path.h"
#include "ftp/list_items.h"
#include "shares/virtual_dir_item.h"
#include "texts/texts.h"
#include "web/file_download.h"
#include "web/folder_page.h"
#include "web/login_page.h"
#include "web/peer_address.h"
#include "web/request_path.h"
#include "web/responses.h"

namespace web {

namespace {

using texts::Text;
using texts::TextKey;

// The largest form field other than a file that is kept (a password, a name).
constexpr std::size_t kMaxField = 4096;

bool Is(const char* method, const char* name) { return std::strcmp(method, name) == 0; }

bool Flag(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, name);
  return value && std::strcmp(value, "1") == 0;
}

std::string Argument(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, name);
  return value ? value : "";
}

// Gives -1 when the header is absent, as with a chunked body.
int64_t ContentLength(MHD_Connection* connection) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  return value ? std::strtoll(value, nullptr, 10) : -1;
}

// "/Music/" and "/Music" name the same folder.
std::string WithoutTrailingSlash(const std::string& path) {
  // Takes off all trailing slashes: "/Music//" gives "/Music", and a path of slashes alone gives
  // "/".
  const std::size_t end = path.find_last_not_of('/');
  return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

std::string Joined(const std::string& folder, const std::string& name) {
  return (folder == "/" ? folder : folder + "/") + name;
}

// What a browser sends as a file's name may hold the folders it came from.
std::string BaseName(const std::string& name) {
  // Both separators count, so "C:\Docs\a.txt" gives "a.txt". A name ending in a separator gives an
  // empty string, which FormPiece takes as no file.
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::optional<binding::MappedPath> Mapped(const shares::GuardedVirtualDIR& shares, const std::string& path,
                                          uint32_t flag) {
  std::string virtual_path = WithoutTrailingSlash(path);
  return binding::MapVirtualPath(shares, virtual_path, flag);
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
unsigned FailureStatus(int error) {
  return error == ENOENT || error == ENOTDIR ? MHD_HTTP_NOT_FOUND : MHD_HTTP_FORBIDDEN;
}

MHD_Result Refused(MHD_Connection* connection, unsigned status) {
  const TextKey text = status == MHD_HTTP_NOT_FOUND            ? TextKey::msgWebNotFound
                       : status == MHD_HTTP_BAD_REQUEST         ? TextKey::msgWebBadPath
                       : status == MHD_HTTP_INSUFFICIENT_STORAGE ? TextKey::msgWebDiskFull
                       : status == MHD_HTTP_CONFLICT            ? TextKey::msgWebExists
                                                                : TextKey::msgWebForbidden;
  return SendNote(connection, status, Text(text));
}

// Opens the form's next file; false (and the name noted) when it may not be made.
bool StartFile(Exchange& exchange, const std::string& name) {
  const std::optional<binding::MappedPath> mapped =
      Mapped(*exchange.shares, Joined(WithoutTrailingSlash(exchange.path), name), shares::VD_FULLCONTROL);
  try {
    if (!mapped || !AcceptableName(name)) throw std::runtime_error("refused");
    // The size of one file inside a form is not known beforehand, so -1 leaves out the free space
    // check.
    exchange.files.emplace_back(name, std::make_unique<IncomingFile>(*mapped, -1));
    return true;
  } catch (const DiskFull&) {
    // A full disk passes up to FormPiece, which ends the whole form; a refusal for another reason
    // costs this file alone.
    throw;
  } catch (const std::runtime_error&) {
    exchange.refused.push_back(name);
    return false;
  }
}

MHD_Result AskForPassword(MHD_Connection* connection, const std::string& notice = {}) {
  return SendPage(connection, MHD_HTTP_UNAUTHORIZED, LoginPage(notice));
}

// A change the share does not allow (403), or one that needs the password first (401).
MHD_Result RefuseChange(MHD_Connection* connection, bool share_allows) {
  return share_allows ? AskForPassword(connection) : Refused(connection, MHD_HTTP_FORBIDDEN);
}

}  // namespace

MHD_Result WebSite::Answer(MHD_Connection* connection, const char* url, const char* method, const char* upload_data,
                           std::size_t* upload_data_size, void** context) {
  // The first call for a request comes before its body; a null context marks it.
  if (!*context) {
    auto exchange = std::make_unique<Exchange>();
    exchange->shares = &shares_;
    exchange->ip = PeerAddress(connection);
    // The context holds the Exchange before Begin runs, so Completed deletes it whatever Begin
    // returns.
    Exchange& ex = *exchange;
    *context = exchange.release();
    return Begin(connection, url, method, ex);
  }
  Exchange& exchange = *static_cast<Exchange*>(*context);
  if (*upload_data_size > 0) {
    // Setting the size to 0 afterwards tells libmicrohttpd that the data was consumed; what is
    // left over would be offered again.
    Feed(exchange, upload_data, *upload_data_size);
    *upload_data_size = 0;
    return MHD_YES;
  }
  return Finish(connection, exchange);
}

void WebSite::Completed(void** context) {
  auto* exchange = static_cast<Exchange*>(*context);
  if (!exchange) return;
  if (exchange->row) rows_.End(exchange->row);
  // Deleting the Exchange also drops an IncomingFile left from a broken upload, whose destructor
  // removes the temporary file.
  delete exchange;
  *context = nullptr;
}

MHD_Result WebSite::Begin(MHD_Connection* connection, const char* url, const char* method, Exchange& exchange) {
  files_.WriteLogLine(exchange.ip, std::string(method) + " " + url);
  const std::optional<std::string> path = DecodeRequestPath(url);
  if (!path) return Refused(connection, MHD_HTTP_BAD_REQUEST);
  exchange.path = *path;
  // Comes before the login and the rights, so a banned address cannot try passwords.
  if (gate_.Banned(exchange.ip)) return SendNote(connection, MHD_HTTP_FORBIDDEN, Text(TextKey::msgWebBanned));
  const bool head = Is(method, MHD_HTTP_METHOD_HEAD);
  // A login needs no rights, since it is the way to get them, and so it is handled before
  // RightsOf.
  if (Is(method, MHD_HTTP_METHOD_POST) && Flag(connection, "login")) {
    exchange.action = Exchange::Action::LogIn;
    return BeginForm(connection, exchange);
  }
  exchange.rights = gate_.RightsOf(connection, exchange.ip);
  if (head || Is(method, MHD_HTTP_METHOD_GET)) {
    // A visitor who may look but not change gets the password page by asking for login=1.
    if (!exchange.rights.see || Flag(connection, "login")) return AskForPassword(connection);
    return Get(connection, exchange, head);
  }
  if (Is(method, MHD_HTTP_METHOD_PUT)) return BeginPut(connection, exchange);
  if (Is(method, MHD_HTTP_METHOD_POST) && (Flag(connection, "upload") || Flag(connection, "mkdir"))) {
    exchange.action = Flag(connection, "upload") ? Exchange::Action::Upload : Exchange::Action::MakeFolder;
    // Decided before the body is taken in. Changeable is asked a second time as if the rights were
    // granted: if it then agrees, only the password is missing and the answer is 401, otherwise
    // 403.
    if (!Changeable(exchange.path, exchange.rights))
      return RefuseChange(connection, Changeable(exchange.path, {true, true}));
    return BeginForm(connection, exchange);
  }
  MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
  if (response) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD, PUT, POST");
  return Queue(connection, MHD_HTTP_METHOD_NOT_ALLOWED, response);
}

bool WebSite::Changeable(const std::string& path, const Rights& rights) const {
  return rights.change && path != "/" && Mapped(shares_, path, shares::VD_FULLCONTROL).has_value();
}

void WebSite::BeginRow(MHD_Connection* connection, Exchange& exchange, bool upload, int64_t size) {
  auto [row, counter] =
      rows_.Begin(connection, {exchange.ip, exchange.rights.password, WithoutTrailingSlash(exchange.path), upload, size});
  exchange.row = row;
  exchange.counter = std::move(counter);
}

MHD_Result WebSite::Get(MHD_Connection* connection, Exchange& exchange, bool head) {
  const std::string& path = exchange.path;
  if (path == "/") return Folder(connection, path, exchange.rights);
  const std::optional<binding::MappedPath> mapped = Mapped(shares_, path, 0);
  if (!mapped) return Refused(connection, MHD_HTTP_NOT_FOUND);
  // O_PATH gives a descriptor that is enough for fstat, so the file is not opened for reading here
  // and a FIFO cannot block.
  const platform::UniqueFd target = binding::OpenInShare(*mapped, O_PATH);
  struct stat st {};
  if (!target.Valid() || ::fstat(target.Get(), &st) != 0) return Refused(connection, FailureStatus(errno));
  // From "/Music" a relative link to "a.mp3" would lead to "/a.mp3"; from "/Music/" it leads to
  // "/Music/a.mp3".
  if (S_ISDIR(st.st_mode)) {
    // Links in the page are relative to the folder, which needs the slash.
    if (!path.ends_with('/')) return SendRedirect(connection, MHD_HTTP_MOVED_PERMANENTLY, EncodeForLink(path) + "/");
    return Folder(connection, WithoutTrailingSlash(path), exchange.rights);
  }
  try {
    Download download;
    const MHD_Result queued = SendDownload(connection, *mapped, WithoutTrailingSlash(path), head, download);
    if (queued == MHD_YES && download.bytes > 0) BeginRow(connection, exchange, false, download.bytes);
    return queued;
  } catch (const std::runtime_error&) {
    return Refused(connection, MHD_HTTP_FORBIDDEN);
  }
}

MHD_Result WebSite::Folder(MHD_Connection* connection, const std::string& path, const Rights& rights,
                           const std::string& notice, unsigned status) {
  ftp::TFTPListItems listing;
  try {
    listing = files_.Listing(path);
  } catch (const std::runtime_error&) {
    return Refused(connection, MHD_HTTP_FORBIDDEN);
  }
  PageOptions options;
  options.sort = SortKeyFrom(Argument(connection, "sort"));
  options.descending = Argument(connection, "desc") == "1";
  options.changes = Changeable(path, rights);
  // The login is offered where it would help: the client cannot change the folder now, has not
  // given a password, and the share itself would allow changes.
  options.logIn = !options.changes && rights.password == binding::PasswordState::NotGiven &&
                  Changeable(path, {true, true});
  options.notice = notice;
  return SendPage(connection, status, FolderPage(path, PageEntries(listing), options));
}

MHD_Result WebSite::BeginPut(MHD_Connection* connection, Exchange& exchange) {
  exchange.action = Exchange::Action::Put;
  const std::optional<binding::MappedPath> mapped = Mapped(shares_, exchange.path, shares::VD_FULLCONTROL);
  // mapped tells whether the share allows changes, so RefuseChange can choose between 403 and
  // asking for the password.
  if (!mapped || !exchange.rights.change) return RefuseChange(connection, mapped.has_value());
  struct stat st {};
  const platform::UniqueFd existing = binding::OpenInShare(*mapped, O_PATH);
  const bool exists = existing.Valid() && ::fstat(existing.Get(), &st) == 0;
  // An early answer, before the body is taken in. IncomingFile::Finish checks the name again,
  // because a file may appear while the body arrives.
  if (exists && (S_ISDIR(st.st_mode) || !Flag(connection, "overwrite"))) return Refused(connection, MHD_HTTP_CONFLICT);
  const int64_t expected = ContentLength(connection);
  try {
    exchange.incoming = std::make_unique<IncomingFile>(*mapped, expected);
  } catch (const DiskFull&) {
    return Refused(connection, MHD_HTTP_INSUFFICIENT_STORAGE);
  } catch (const std::runtime_error&) {
    return Refused(connection, MHD_HTTP_FORBIDDEN);
  }
  BeginRow(connection, exchange, true, expected);
  // The row has to exist first, because BeginRow sets the counter.
  exchange.incoming->CountInto(exchange.counter);
  return MHD_YES;
}

MHD_Result WebSite::BeginForm(MHD_Connection* connection, Exchange& exchange) {
  // FormPiece gets this Exchange as its context and runs inside MHD_post_process, which Feed
  // calls, so the Exchange must stay in place while the form is read.
  exchange.form = MHD_create_post_processor(connection, 64 * 1024, &FormPiece, &exchange);
  if (!exchange.form) return Refused(connection, MHD_HTTP_BAD_REQUEST);
  // The Content-Length counts the whole form with its boundaries and part headers, so it is
  // somewhat more than the file bytes counted as progress.
  if (exchange.action == Exchange::Action::Upload) BeginRow(connection, exchange, true, ContentLength(connection));
  return MHD_YES;
}

void WebSite::Feed(Exchange& exchange, const char* data, std::size_t size) {
  if (exchange.failure) return;  // the rest of the body is read and dropped
  try {
    if (exchange.incoming) exchange.incoming->Write(data, size);
    // FormPiece may have noted the reason itself before it returned MHD_NO; 400 is set only when
    // it did not.
    if (exchange.form && MHD_post_process(exchange.form, data, size) != MHD_YES && !exchange.failure)
      exchange.failure = MHD_HTTP_BAD_REQUEST;
  } catch (const DiskFull&) {
    exchange.failure = MHD_HTTP_INSUFFICIENT_STORAGE;
  } catch (const std::runtime_error&) {
    exchange.failure = MHD_HTTP_INTERNAL_SERVER_ERROR;
  }
  if (exchange.failure) {  // nothing half-written stays
    exchange.incoming.reset();
    exchange.files.clear();
  }
}

MHD_Result WebSite::FormPiece(void* context, MHD_ValueKind, const char* key, const char* filename, const char*,
                              const char*, const char* data, uint64_t offset, std::size_t size) {
  Exchange& exchange = *static_cast<Exchange*>(context);
  // Whatever is not a file of an upload form is collected as a text field, such as password, name
  // or overwrite.
  if (exchange.action != Exchange::Action::Upload || !filename || !key || std::strcmp(key, "file") != 0) {
    std::string& field = exchange.fields[key ? key : ""];
    // A field may come in pieces, and one that would take it past kMaxField is dropped: with 4000
    // bytes held, a piece of 96 still fits and one of 97 does not.
    if (data && field.size() + size <= kMaxField) field.append(data, size);
    return MHD_YES;
  }
  const std::string name = BaseName(filename);
  if (name.empty()) return MHD_YES;  // the form was sent without a file
  // Nothing may be thrown through libmicrohttpd: a failure ends the form here.
  try {
    if (offset == 0 && !StartFile(exchange, name)) return MHD_YES;
    // Later pieces of a refused file still arrive; when the last opened file has another name, or
    // there is none, they are dropped.
    if (exchange.files.empty() || exchange.files.back().first != name) return MHD_YES;
    exchange.files.back().second->Write(data, size);
  } catch (const DiskFull&) {
    exchange.failure = MHD_HTTP_INSUFFICIENT_STORAGE;
    return MHD_NO;
  } catch (const std::runtime_error&) {
    exchange.failure = MHD_HTTP_INTERNAL_SERVER_ERROR;
    return MHD_NO;
  }
  // One total for the whole form, since its files share a single row; the IncomingFile objects of
  // a form get no counter of their own.
  exchange.formBytes += static_cast<int64_t>(size);
  if (exchange.counter) exchange.counter->store(exchange.formBytes);
  return MHD_YES;
}

MHD_Result WebSite::Finish(MHD_Connection* connection, Exchange& exchange) {
  // A failure noted by Feed is answered here, after the body has been read to the end.
  if (exchange.failure) return Refused(connection, exchange.failure);
  switch (exchange.action) {
    case Exchange::Action::Put: return FinishPut(connection, exchange);
    case Exchange::Action::Upload: return FinishUpload(connection, exchange);
    case Exchange::Action::MakeFolder: return FinishFolder(connection, exchange);
    case Exchange::Action::LogIn: return FinishLogIn(connection, exchange);
    case Exchange::Action::None: break;
  }
  return Refused(connection, MHD_HTTP_BAD_REQUEST);
}

MHD_Result WebSite::FinishPut(MHD_Connection* connection, Exchange& exchange) {
  try {
    const IncomingFile::Placed placed = exchange.incoming->Finish(Flag(connection, "overwrite"));
    // Destroying the object removes the temporary file when the name was taken; after a success
    // there is nothing left to remove.
    exchange.incoming.reset();
    if (placed == IncomingFile::Placed::NameTaken) return Refused(connection, MHD_HTTP_CONFLICT);
    return SendNote(connection, placed == IncomingFile::Placed::Created ? MHD_HTTP_CREATED : MHD_HTTP_OK,
                    Text(TextKey::msgWebDone));
  } catch (const DiskFull&) {
    exchange.incoming.reset();
    return Refused(connection, MHD_HTTP_INSUFFICIENT_STORAGE);
  }
}

MHD_Result WebSite::FinishUpload(MHD_Connection* connection, Exchange& exchange) {
  const bool replace = exchange.fields["overwrite"] == "1";
  // Names refused while the form arrived are reported together with those found taken now.
  std::vector<std::string> taken = exchange.refused;
  try {
    for (auto& [name, file] : exchange.files)
      if (file->Finish(replace) == IncomingFile::Placed::NameTaken) taken.push_back(name);
  } catch (const DiskFull&) {
    // Files not yet in place lose their temporary names here; those already renamed stay.
    exchange.files.clear();
    return Refused(connection, MHD_HTTP_INSUFFICIENT_STORAGE);
  }
  exchange.files.clear();
  std::string notice = Text(taken.empty() ? TextKey::msgWebDone : TextKey::msgWebExists);
  // Comparing addresses finds the first name, which gets a space before it, while the others get a
  // comma: " a.txt, b.txt".
  for (const std::string& name : taken) notice += (&name == &taken.front() ? " " : ", ") + name;
  return Folder(connection, WithoutTrailingSlash(exchange.path), exchange.rights, notice,
                taken.empty() ? MHD_HTTP_OK : MHD_HTTP_CONFLICT);
}

MHD_Result WebSite::FinishFolder(MHD_Connection* connection, Exchange& exchange) {
  const std::string folder = WithoutTrailingSlash(exchange.path);
  const std::string name = exchange.fields["name"];
  // The name is checked before it is joined, so it cannot hold a slash and lead to another folder.
  const std::optional<binding::MappedPath> mapped =
      AcceptableName(name) ? Mapped(shares_, Joined(folder, name), shares::VD_FULLCONTROL) : std::nullopt;
  const std::optional<binding::NamedEntry> entry = mapped ? binding::EntryInShare(*mapped) : std::nullopt;
  if (!entry) return Folder(connection, folder, exchange.rights, Text(TextKey::msgWebForbidden), MHD_HTTP_FORBIDDEN);
  // mkdirat itself fails with EEXIST if the name is in use, so no separate check comes first that
  // another request could overtake.
  if (::mkdirat(entry->folder.Get(), entry->name.c_str(), 0755) != 0)
    return Folder(connection, folder, exchange.rights,
                  Text(errno == EEXIST ? TextKey::msgWebExists : TextKey::msgWebForbidden), MHD_HTTP_CONFLICT);
  return Folder(connection, folder, exchange.rights, Text(TextKey::msgWebDone), MHD_HTTP_CREATED);
}

MHD_Result WebSite::FinishLogIn(MHD_Connection* connection, Exchange& exchange) {
  const std::optional<std::string> cookie = gate_.LogIn(exchange.ip, exchange.fields["password"]);
  if (!cookie) return AskForPassword(connection, Text(TextKey::msgWebWrongPassword));
  // 303 makes the browser fetch the page with GET, so a reload does not send the password again.
  // The path was decoded in Begin and has to be encoded again for the Location header.
  MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_SET_COOKIE, cookie->c_str());
  MHD_add_response_header(response, MHD_HTTP_HEADER_LOCATION, EncodeForLink(exchange.path).c_str());
  return Queue(connection, MHD_HTTP_SEE_OTHER, response);
}

}  // namespace web
