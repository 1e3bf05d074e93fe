/*
 * Turns a program path into the value of an Exec line and back. Writing applies two layers in
 * order, argument quoting and then the escapes of entry values; reading undoes them in reverse, so
 * a change to one direction needs its counterpart in the other.
 */
#include "platform/desktop_exec.h"

namespace platform {

namespace {

// One of these characters anywhere puts the whole argument in quotes; an empty path is quoted too,
// so that an argument remains.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

// The quoting of one command-line argument; "%" always stands doubled.
std::string QuoteArgument(std::string_view path) {
  bool quote = path.empty() || path.find_first_of(kReserved) != std::string_view::npos;
  std::string arg = quote ? "\"" : "";
  for (char c : path) {
    if (c == '%') arg += '%';
    // The path /a$b becomes "/a\$b" here, and EscapeValue then doubles the backslash: "/a\\$b".
    if (quote && kEscapedInQuotes.find(c) != std::string_view::npos) arg += '\\';
    arg += c;
  }
  if (quote) arg += '"';
  return arg;
}

// The string escapes of desktop-entry values, applied around the quoting.
std::string EscapeValue(std::string_view text) {
  std::string value;
  for (char c : text) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\t': value += "\\t"; break;
      case '\r': value += "\\r"; break;
      default: value += c;
    }
  }
  return value;
}

std::string UnescapeValue(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 == value.size()) { text += value[i]; continue; }
    switch (char next = value[++i]) {
      case 's': text += ' '; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case '\\': text += '\\'; break;
      // An unknown escape keeps its backslash, so nothing of a foreign value is lost.
      default: text += '\\'; text += next;
    }
  }
  return text;
}

// The first argument of a command line, unquoted, with "%%" as "%".
std::string FirstArgument(std::string_view line) {
  std::string arg;
  bool quoted = !line.empty() && line.front() == '"';
  for (std::size_t i = quoted ? 1 : 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted && c == '"') break;
    if (!quoted && (c == ' ' || c == '\t')) break;
    // Inside quotes a backslash before any other character stands for itself.
    if (quoted && c == '\\' && i + 1 < line.size() &&
        kEscapedInQuotes.find(line[i + 1]) != std::string_view::npos) {
      c = line[++i];
    } else if (c == '%' && i + 1 < line.size() && line[i + 1] == '%') {
      ++i;
    }
    arg += c;
  }
  return arg;
}

}  // namespace

std::string ExecValueForPath(std::string_view path) { return EscapeValue(QuoteArgument(path)); }

std::string PathFromExecValue(std::string_view value) { return FirstArgument(UnescapeValue(value)); }

}  // namespace platform
