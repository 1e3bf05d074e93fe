/*
 * Puts the shared HTML frame and style around a page's content and escapes plain text for use in
 * markup. PageFrame escapes the title and the language itself but inserts body and script as they
 * are, so callers have to run EscapeHtml over plain text they put into a body. The functions keep
 * no state.
 */
#include "web/page_frame.h"

#include "texts/texts.h"

namespace web {

namespace {

// The colours are custom properties, so the dark scheme only redefines the values in :root. The
// folder and file icons are data: URIs, which kPagePolicy admits through img-src; their # is
// written %23 because a bare # would start a URL fragment. The raw string ends at the first
// closing parenthesis followed by a double quote, so the style must not contain that pair.
constexpr char kStyle[] = R"(
:root{color-scheme:light dark;--bg:#fff;--fg:#1b1b1b;--muted:#666;--line:#e3e3e3;--link:#0b57d0;--band:#f4f6f8}
@media (prefers-color-scheme:dark){:root{--bg:#121416;--fg:#e8e8e8;--muted:#9aa0a6;--line:#2c3034;--link:#8ab4f8;--band:#1c1f22}}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--fg);font:16px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif}
header{background:var(--band);border-bottom:1px solid var(--line);padding:.8rem 1rem}
h1{font-size:1.15rem;margin:0;word-break:break-all}
main{padding:.5rem 1rem 2rem;max-width:60rem}
a{color:var(--link);text-decoration:none}a:hover{text-decoration:underline}
table{width:100%;border-collapse:collapse}
th,td{padding:.55rem .4rem;border-bottom:1px solid var(--line);text-align:left;vertical-align:top}
th{font-weight:600;white-space:nowrap}th a{color:var(--fg)}
td.name{word-break:break-word}td.size,th.size{text-align:right;white-space:nowrap}
td.date{white-space:nowrap;color:var(--muted)}
.folder,.file{padding-left:1.6em;background:no-repeat left center/1.15em}
.folder{background-image:url("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'%3E%3Cpath fill='%23e8a33d' d='M1 3.5A1.5 1.5 0 0 1 2.5 2h3.6l1.6 1.6h5.8A1.5 1.5 0 0 1 15 5.1v7.4a1.5 1.5 0 0 1-1.5 1.5h-11A1.5 1.5 0 0 1 1 12.5z'/%3E%3C/svg%3E")}
.file{background-image:url("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'%3E%3Cpath fill='%238a97a8' d='M3 1h6.5L13 4.5V14a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V2a1 1 0 0 1 1-1z'/%3E%3Cpath fill='%23d5dbe3' d='M9.5 1v3.5H13z'/%3E%3C/svg%3E")}
.note{color:var(--muted)}.error{color:#c5221f}
form{margin:1rem 0;display:flex;flex-wrap:wrap;gap:.5rem;align-items:center}
input,button{font:inherit}button{padding:.4rem .9rem}
progress{width:100%}
@media (max-width:36rem){td.date,th.date{display:none}body{font-size:17px}}
)";

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the & of an entity just written is not escaped again: R&D becomes
  // R&amp;D. The bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string PageFrame(std::string_view title, std::string_view body, std::string_view script) {
  std::string page = "<!DOCTYPE html>\n<html lang=\"" + EscapeHtml(texts::Text(texts::TextKey::msgWebLanguage)) +
                     "\"><head><meta charset=\"utf-8\">"
                     "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                     "<meta name=\"color-scheme\" content=\"light dark\"><title>" +
                     EscapeHtml(title) + "</title><style>" + kStyle + "</style></head>\n<body><header><h1>" +
                     EscapeHtml(title) + "</h1></header><main>\n";
  page += body;
  page += "</main>";
  // The script stands after main, so the elements above already exist when it runs. Its text must
  // not contain a closing script tag, which would end it early.
  if (!script.empty()) page += "<script>" + std::string(script) + "</script>";
  page += "</body></html>\n";
  return page;
}

}  // namespace web
