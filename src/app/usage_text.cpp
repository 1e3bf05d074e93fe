#include "app/usage_text.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

#include "texts/texts.h"

namespace app {

namespace {

using texts::TextKey;

constexpr std::size_t kWidth = 79;
constexpr std::size_t kDescriptionColumn = 25;

// Columns, not bytes: a Cyrillic letter takes two bytes and one column.
std::size_t Columns(std::string_view text) {
  return std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// The words of text, split at spaces.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  return {std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>()};
}

// words joined by spaces into lines of at most kWidth columns; the first
// line goes on from column, the others begin at indent.
std::string Wrapped(const std::vector<std::string>& words, std::size_t indent, std::size_t column) {
  std::string out;
  bool lineHasWords = false;
  for (const std::string& word : words) {
    if (lineHasWords && column + 1 + Columns(word) > kWidth) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
      lineHasWords = false;
    }
    if (lineHasWords) out += ' ', ++column;
    out += word;
    column += Columns(word);
    lineHasWords = true;
  }
  return out + "\n";
}

std::string Wrapped(TextKey text, std::size_t indent = 0, std::size_t column = 0) {
  return Wrapped(Words(texts::Text(text)), indent, column);
}

// An option at indent with its description beside it, or below it when the
// option reaches into the description column.
std::string Option(const std::string& option, TextKey description, std::size_t indent = 2) {
  std::string line = std::string(indent, ' ') + option;
  const std::size_t used = Columns(line);
  line += used + 2 > kDescriptionColumn ? "\n" + std::string(kDescriptionColumn, ' ')
                                        : std::string(kDescriptionColumn - used, ' ');
  return line + Wrapped(description, kDescriptionColumn, kDescriptionColumn);
}

// The forms of the command line, each option group kept on one line.
std::string Synopsis(const std::string& program, const std::string& folder, const std::string& name) {
  const std::string usage = texts::Text(TextKey::msgUsage) + " " + program;
  const std::size_t indent = Columns(usage) + 1;
  const std::string pad(Columns(texts::Text(TextKey::msgUsage)) + 1, ' ');
  return usage + " " +
         Wrapped({"[--headless]", "[--port=N]", "[--web-port=N]", "[--set-password]", "[/ADD " + folder + "]", "[/DELETE " + folder + "]"},
                 indent, indent) +
         pad + program + " " +
         Wrapped({"[--list-shares]", "[--add-share " + folder + " [--name " + name + "] [--full-control]]",
                  "[--remove-share " + name + "|" + folder + "]"},
                 indent, indent);
}

}  // namespace

std::string UsageText(const std::string& program) {
  const std::string folder = texts::Text(TextKey::msgUsageFolder);
  const std::string name = texts::Text(TextKey::msgUsageNameWord);
  return Synopsis(program, folder, name) + "\n" + Wrapped(TextKey::msgUsageAbout) + "\n" +
         Option("--headless", TextKey::msgUsageHeadless) + Option("-p, --port=N", TextKey::msgUsagePort) +
         Option("--web-port=N", TextKey::msgUsageWebPort) +
         Option("--set-password", TextKey::msgUsageSetPassword) + Option("/ADD " + folder, TextKey::msgUsageAdd) +
         Option("/DELETE " + folder, TextKey::msgUsageDelete) +
         Option("--list-shares", TextKey::msgUsageListShares) +
         Option("--add-share " + folder, TextKey::msgUsageAddShare) +
         Option("--name " + name, TextKey::msgUsageName, 4) +
         Option("--full-control", TextKey::msgUsageFullControl, 4) +
         Option("--remove-share " + name + "|" + folder, TextKey::msgUsageRemoveShare) +
         Option("-h, --help", TextKey::msgUsageHelp) + Option("--version", TextKey::msgUsageVersion) + "\n" +
         Wrapped(TextKey::msgUsageExitCodes);
}

}  // namespace app
