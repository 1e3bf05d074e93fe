/*
 * Builds a folder's page as one HTML string. FolderPage sorts its own copy of the entries, then
 * appends the optional links, notice and forms, and last the table or a line saying the folder is
 * empty. The chosen order lives in the links, not in server state: Heading writes sort and desc
 * into the query, and SortKeyFrom turns the sort word back into a key. Reading desc is left to the
 * caller. Names and texts pass through EscapeHtml before they join the markup here.
 */
#include "web/folder_page.h"

#include <algorithm>
#include <cstdio>

#include "platform/case_fold.h"
#include "texts/texts.h"
#include "web/page_frame.h"
#include "web/request_path.h"

namespace web {

namespace {

using texts::Text;
using texts::TextKey;

std::string ReadableSize(int64_t bytes) {
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  int unit = 0;
  // Stops at index 4, the last unit, so larger values stay in TB.
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  // Bytes are whole and need no decimals: 1023 gives "1023 B", 1536 gives "1.5 KB".
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string LocalDate(std::time_t time) {
  std::tm local{};
  ::localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// These words come back through SortKeyFrom, so the two must change together.
const char* KeyName(SortKey key) { return key == SortKey::Size ? "size" : key == SortKey::Date ? "date" : "name"; }

// A column heading that sorts by its column; a second click turns the order.
std::string Heading(SortKey key, TextKey text, const char* css, const PageOptions& options) {
  const bool current = options.sort == key;
  // The link holds the order a click will give, while the mark below shows the present one. Only
  // the current column in ascending order links to descending; a different column starts
  // ascending.
  const bool descending = current && !options.descending;
  std::string link = std::string("?sort=") + KeyName(key) + (descending ? "&amp;desc=1" : "");
  std::string mark = current ? (options.descending ? " \u25BE" : " \u25B4") : "";
  return std::string("<th class=\"") + css + "\"><a href=\"" + link + "\">" + EscapeHtml(Text(text)) + mark +
         "</a></th>";
}

std::string Row(const PageEntry& e) {
  // The closing slash makes the folder's own page resolve "../" and "./name" against that folder
  // and not its parent. The name is encoded here for the link and escaped separately below for
  // display.
  const std::string link = EncodeForLink(e.name) + (e.folder ? "/" : "");
  std::string row = std::string("<tr><td class=\"name\"><a class=\"") + (e.folder ? "folder" : "file") +
                    "\" href=\"./" + link + "\">" + EscapeHtml(e.name) + "</a></td>";
  row += e.folder ? "<td class=\"size\"></td>"
                  : "<td class=\"size\" title=\"" + std::to_string(e.size) + "\">" + ReadableSize(e.size) + "</td>";
  return row + "<td class=\"date\">" + LocalDate(e.modified) + "</td></tr>\n";
}

// Both actions are a bare query, so the forms post to the folder being shown. The id "upload" and
// the hidden progress element are what kUploadScript looks for. Browsers send fields in page
// order, so the files arrive before overwrite does.
std::string ChangeForms() {
  return "<form id=\"upload\" method=\"post\" enctype=\"multipart/form-data\" action=\"?upload=1\">"
         "<input type=\"file\" name=\"file\" multiple required>"
         "<label><input type=\"checkbox\" name=\"overwrite\" value=\"1\"> " +
         EscapeHtml(Text(TextKey::msgWebReplace)) + "</label><button>" + EscapeHtml(Text(TextKey::msgWebUpload)) +
         "</button><progress hidden max=\"1\" value=\"0\"></progress></form>"
         "<form method=\"post\" action=\"?mkdir=1\" enctype=\"multipart/form-data\">"
         "<input name=\"name\" required placeholder=\"" +
         EscapeHtml(Text(TextKey::msgWebNewFolder)) + "\" aria-label=\"" + EscapeHtml(Text(TextKey::msgWebNewFolder)) +
         "\"><button>" + EscapeHtml(Text(TextKey::msgWebCreate)) + "</button></form>\n";
}

// With script, the upload shows its progress; the page it answers with
// replaces this one as a plain submit would.
constexpr char kUploadScript[] = R"(
(function(){var f=document.getElementById('upload');if(!f||!window.XMLHttpRequest)return;
f.addEventListener('submit',function(ev){ev.preventDefault();var p=f.querySelector('progress'),x=new XMLHttpRequest();
p.hidden=false;x.upload.onprogress=function(e){if(e.lengthComputable){p.max=e.total;p.value=e.loaded;}};
x.onload=function(){document.open();document.write(x.responseText);document.close();};
x.onerror=function(){p.hidden=true;f.submit();};
x.open('POST',f.getAttribute('action'));x.send(new FormData(f));});})();
)";

}  // namespace

SortKey SortKeyFrom(std::string_view text) {
  if (text == "size") return SortKey::Size;
  if (text == "date") return SortKey::Date;
  return SortKey::Name;
}

void SortEntries(std::vector<PageEntry>& entries, SortKey key, bool descending) {
  // The sort is stable: entries that tie on the key and on the name without case keep the order
  // they came in.
  std::stable_sort(entries.begin(), entries.end(), [&](const PageEntry& a, const PageEntry& b) {
    // Decided before the direction is applied, so folders lead in descending order too.
    if (a.folder != b.folder) return a.folder;
    int order = 0;
    if (key == SortKey::Size) order = a.size < b.size ? -1 : a.size > b.size;
    if (key == SortKey::Date) order = a.modified < b.modified ? -1 : a.modified > b.modified;
    // Equal sizes or dates fall back to the name, and for SortKey::Name this is the only
    // comparison.
    if (order == 0) order = platform::CompareNoCase(a.name, b.name);
    // Both directions are strict, so equal entries give false either way. Negating the ascending
    // test instead would call each of two equal entries less than the other, which
    // std::stable_sort does not allow.
    return descending ? order > 0 : order < 0;
  });
}

std::string FolderPage(const std::string& path, std::vector<PageEntry> entries, const PageOptions& options) {
  SortEntries(entries, options.sort, options.descending);
  const bool root = path == "/";
  std::string body;
  if (!root) body += "<p><a href=\"../\">\u2191 " + EscapeHtml(Text(TextKey::msgWebUp)) + "</a></p>\n";
  if (!options.notice.empty()) body += "<p class=\"note\" role=\"status\">" + EscapeHtml(options.notice) + "</p>\n";
  if (options.changes) body += ChangeForms();
  if (options.logIn) body += "<p><a href=\"?login=1\">" + EscapeHtml(Text(TextKey::msgWebLogIn)) + "</a></p>\n";
  if (entries.empty()) {
    body += "<p class=\"note\">" + EscapeHtml(Text(TextKey::msgWebEmpty)) + "</p>\n";
  } else {
    body += "<table><thead><tr>" + Heading(SortKey::Name, TextKey::msgColumnName, "name", options) +
            Heading(SortKey::Size, TextKey::msgWebSize, "size", options) +
            Heading(SortKey::Date, TextKey::msgWebModified, "date", options) + "</tr></thead><tbody>\n";
    for (const PageEntry& e : entries) body += Row(e);
    body += "</tbody></table>\n";
  }
  const std::string title = root ? Text(TextKey::msgWebShares) : path;
  // The script goes only with the forms it drives.
  return PageFrame(title, body, options.changes ? kUploadScript : "");
}

}  // namespace web
