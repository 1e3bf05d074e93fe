/*
 * Finds the content type by comparing what follows the name's last dot with a fixed table, so
 * "a.tar.gz" is sent as gzip.
 */
#include "web/content_types.h"

#include <array>
#include <utility>

#include "platform/ascii_case.h"

namespace web {

namespace {

// What phones and browsers show or play themselves; the rest is saved.
constexpr std::array<std::pair<std::string_view, std::string_view>, 32> kTypes{{
    {"txt", "text/plain; charset=utf-8"}, {"log", "text/plain; charset=utf-8"},
    {"md", "text/plain; charset=utf-8"},  {"csv", "text/csv; charset=utf-8"},
    {"html", "text/html; charset=utf-8"}, {"htm", "text/html; charset=utf-8"},
    {"css", "text/css"},                  {"js", "text/javascript"},
    {"json", "application/json"},         {"xml", "application/xml"},
    {"pdf", "application/pdf"},           {"zip", "application/zip"},
    {"gz", "application/gzip"},           {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},               {"png", "image/png"},
    {"gif", "image/gif"},                 {"webp", "image/webp"},
    {"svg", "image/svg+xml"},             {"ico", "image/vnd.microsoft.icon"},
    {"mp3", "audio/mpeg"},                {"ogg", "audio/ogg"},
    {"oga", "audio/ogg"},                 {"flac", "audio/flac"},
    {"wav", "audio/wav"},                 {"m4a", "audio/mp4"},
    {"mp4", "video/mp4"},                 {"m4v", "video/mp4"},
    {"webm", "video/webm"},               {"ogv", "video/ogg"},
    {"mkv", "video/x-matroska"},          {"epub", "application/epub+zip"},
}};

}  // namespace

std::string ContentTypeFor(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A slash after the last dot means the dot belongs to a folder: "v1.2/readme" has no extension
  // and gets the fallback.
  if (dot != std::string_view::npos && name.find('/', dot) == std::string_view::npos) {
    const std::string_view extension = name.substr(dot + 1);
    // The first match wins, and keys are written without the dot because the extension is cut
    // after it. The array's length must equal its number of rows: spare entries would have empty
    // keys, which match a name ending in a dot and give an empty type.
    for (const auto& [known, type] : kTypes)
      if (platform::EqualsNoAsciiCase(extension, known)) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace web
