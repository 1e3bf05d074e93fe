/*
 * Answers a download in a fixed order: open the file, describe it by tag and date, then settle on
 * 304, 416, 206 or 200. The client's cached copy is checked before its Range, so a current copy
 * gets a 304 even when a part was asked for. The facts all come from one fstat of the open stream,
 * and SendDownload reports the outcome through its Download argument.
 */
#include "web/file_download.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "binding/local_files.h"
#include "web/byte_range.h"
#include "web/content_types.h"
#include "web/http_date.h"
#include "web/responses.h"

namespace web {

namespace {

std::optional<std::string> Header(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  if (!value) return std::nullopt;
  return std::string(value);
}

// Changes whenever the file is replaced, resized or written.
std::string EntityTag(const struct stat& st) {
  // Four values of up to 16 hex digits, three separators and two quotes make at most 69
  // characters, so the tag is not cut short.
  char tag[80];
  std::snprintf(tag, sizeof tag, "\"%llx-%llx-%llx.%lx\"", static_cast<unsigned long long>(st.st_ino),
                static_cast<unsigned long long>(st.st_size), static_cast<unsigned long long>(st.st_mtim.tv_sec),
                static_cast<long>(st.st_mtim.tv_nsec));
  return tag;
}

bool TagListed(const std::string& list, const std::string& tag) {
  if (list.find('*') != std::string::npos) return true;
  // The tag includes its quotes, so a search of the whole list does not match a mere piece of a
  // longer tag.
  return list.find(tag) != std::string::npos || list.find("W/" + tag) != std::string::npos;
}

// If-None-Match, or else If-Modified-Since, says the client's copy is current.
bool NotModified(MHD_Connection* connection, const std::string& tag, std::time_t modified) {
  // When If-None-Match is present it decides alone: a tag that differs means sending the file,
  // even if the date would have matched.
  if (const std::optional<std::string> match = Header(connection, MHD_HTTP_HEADER_IF_NONE_MATCH))
    return TagListed(*match, tag);
  const std::optional<std::string> since = Header(connection, MHD_HTTP_HEADER_IF_MODIFIED_SINCE);
  const std::optional<std::time_t> date = since ? ParseHttpDate(*since) : std::nullopt;
  // A missing or unreadable date counts as not current, so the file is sent.
  return date && modified <= *date;
}

// A Range counts only while If-Range (when sent) still names this file.
std::optional<std::string> UsableRange(MHD_Connection* connection, const std::string& tag, const std::string& date) {
  const std::optional<std::string> condition = Header(connection, MHD_HTTP_HEADER_IF_RANGE);
  // Both comparisons are of exact text, so a weak tag (W/ in front) does not match. Dropping the
  // Range makes the answer a whole 200, and a resumed download of a changed file starts over
  // instead of joining two versions.
  if (condition && *condition != tag && *condition != date) return std::nullopt;
  return Header(connection, MHD_HTTP_HEADER_RANGE);
}

void AddFileHeaders(MHD_Response* response, const std::string& name, const std::string& tag, const std::string& date) {
  MHD_add_response_header(response, MHD_HTTP_HEADER_ETAG, tag.c_str());
  MHD_add_response_header(response, MHD_HTTP_HEADER_LAST_MODIFIED, date.c_str());
  MHD_add_response_header(response, MHD_HTTP_HEADER_ACCEPT_RANGES, "bytes");
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, ContentTypeFor(name).c_str());
  // A shared page or picture may be viewed, but never runs as this site:
  // its script would act with the visitor's login.
  MHD_add_response_header(response, "Content-Security-Policy", "sandbox");
  // Holds the browser to the type ContentTypeFor chose, so an unknown extension is not guessed to
  // be a page.
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
}

MHD_Response* Empty() { return MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT); }

}  // namespace

MHD_Result SendDownload(MHD_Connection* connection, const binding::MappedPath& file, const std::string& shown,
                        bool head, Download& download) {
  const std::unique_ptr<ftp::TStream> stream = binding::OpenForDownload(file, shown);
  // Asking the open handle and not the path keeps size, tag and bytes about the same file, even if
  // the path is replaced meanwhile.
  struct stat st {};
  if (::fstat(stream->Handle(), &st) != 0) throw std::runtime_error("Cannot open file " + shown);
  // Set before the early returns, so 304 and 416 report the size too. They leave bytes untouched,
  // which is 0 in a fresh Download.
  download.size = st.st_size;
  const std::string tag = EntityTag(st), date = HttpDate(st.st_mtime);
  if (NotModified(connection, tag, st.st_mtime)) {
    MHD_Response* response = Empty();
    if (response) AddFileHeaders(response, shown, tag, date);
    return Queue(connection, MHD_HTTP_NOT_MODIFIED, response);
  }
  const std::optional<std::string> range_header = UsableRange(connection, tag, date);
  const RangeAnswer range = AnswerRange(range_header, st.st_size);
  if (range.kind == RangeAnswer::Unsatisfiable) {
    MHD_Response* response = Empty();
    if (response) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_RANGE,
                                          ("bytes */" + std::to_string(st.st_size)).c_str());
    return Queue(connection, MHD_HTTP_RANGE_NOT_SATISFIABLE, response);
  }
  const ByteRange part = range.kind == RangeAnswer::Part ? range.range : ByteRange{0, st.st_size};
  // The duplicate shares the open file and its lock; libmicrohttpd closes it.
  const int fd = ::dup(stream->Handle());
  if (fd < 0) return MHD_NO;
  MHD_Response* response = MHD_create_response_from_fd_at_offset64(part.length, fd, part.first);
  // Only a response that was created takes over the descriptor; on failure it is still ours to
  // close.
  if (!response) {
    ::close(fd);
    return MHD_NO;
  }
  AddFileHeaders(response, shown, tag, date);
  // The end is inclusive: first 900 and length 100 of 1000 bytes give "bytes 900-999/1000".
  if (range.kind == RangeAnswer::Part)
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_RANGE,
                            ("bytes " + std::to_string(part.first) + "-" + std::to_string(part.first + part.length - 1) +
                             "/" + std::to_string(st.st_size)).c_str());
  // HEAD queues the same response for its headers, and libmicrohttpd leaves the body out, so
  // nothing counts as sent.
  download.bytes = head ? 0 : part.length;
  return Queue(connection, range.kind == RangeAnswer::Part ? MHD_HTTP_PARTIAL_CONTENT : MHD_HTTP_OK, response);
}

}  // namespace web
