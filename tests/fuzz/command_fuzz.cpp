// A command line against the whole command table: matching is exact about
// the command word and hands on the rest unchanged; PORT's and REST's
// parameters parse to what they say or are refused; so do EPRT's, whose
// normalised address stays as it is when normalised again; a time value of
// MFMT reads back as it was written.
#include <memory>

#include "ftp/commands.h"
#include "ftp/configured_server.h"
#include "ftp/machine_facts.h"
#include "ftp/server.h"
#include "fuzz_support.h"
#include "platform/ascii_case.h"

namespace {

const std::vector<ftp::TCommandHandler>& Table() {
  static ftp::TFTPServer server;
  static const std::vector<ftp::TCommandHandler> table = [] {
    ftp::ConfigureServer(server);
    auto all = server.CommandHandlers;
    auto built_in = ftp::BuiltInCommandTable(server);
    all.insert(all.end(), built_in.begin(), built_in.end());
    return all;
  }();
  return table;
}

void CheckMatching(const std::string& line) {
  for (const auto& handler : Table()) {
    std::string params = "\x01";
    if (!handler.Matches(line, params)) continue;
    const std::size_t word = handler.Command.size();
    FUZZ_CHECK(line.size() >= word);
    FUZZ_CHECK(platform::FoldAscii(line.substr(0, word)) == platform::FoldAscii(handler.Command));
    if (line.size() == word) {
      FUZZ_CHECK(params.empty());
    } else {
      FUZZ_CHECK(line[word] == handler.CmdDelimiter);
      FUZZ_CHECK(params == line.substr(word + 1));
    }
  }
}

void CheckPort(const std::string& params) {
  const std::optional<ftp::Endpoint> target = ftp::ParsePortArgument(params);
  if (!target) return;
  // The port is what the last two fields say, and the host the first four.
  const std::size_t last = params.rfind(',');
  FUZZ_CHECK(last != std::string::npos);
  int64_t low = -1;
  FUZZ_CHECK(ftp::ParseDecimal(params.substr(last + 1), low) && low <= 255);
  FUZZ_CHECK(target->port % 256 == low);
  int64_t first = -1;
  FUZZ_CHECK(ftp::ParseDecimal(params.substr(0, params.find(',')), first));
  FUZZ_CHECK(target->address.substr(0, target->address.find('.')) == std::to_string(first));
}

void CheckEprt(const std::string& params) {
  const std::optional<ftp::ExtendedAddress> target = ftp::ParseEprtArgument(params);
  if (!target) return;
  // Three fields between four delimiters, the port what the last one says.
  const char delimiter = params.front();
  FUZZ_CHECK(params.starts_with(delimiter + target->protocol + delimiter + target->host + delimiter));
  const std::size_t last = params.rfind(delimiter, params.size() - 2);
  int64_t port = -1;
  FUZZ_CHECK(ftp::ParseDecimal(params.substr(last + 1, params.size() - last - 2), port) && port == target->port);
  FUZZ_CHECK(target->port >= 1);
  // A normalised address is a fixed point: normalising it again changes nothing.
  if (const std::optional<std::string> host = ftp::NormalizedHost(*target)) {
    const ftp::ExtendedAddress again{target->protocol, *host, target->port};
    FUZZ_CHECK(ftp::NormalizedHost(again) == host);
  }
}

void CheckDecimal(const std::string& text) {
  int64_t value = -1;
  if (!ftp::ParseDecimal(text, value)) return;
  FUZZ_CHECK(value >= 0 && std::to_string(value).size() <= text.size());
  FUZZ_CHECK(text.find_first_not_of("0123456789") == std::string::npos);
}

void CheckTimeVal(const std::string& text) {
  const std::optional<std::time_t> time = ftp::ParseTimeVal(text);
  if (!time) return;
  const std::string written = ftp::TimeVal(*time);
  FUZZ_CHECK(ftp::ParseTimeVal(written) == time);
  // A leap second ("60") is the next minute's first.
  if (text.substr(12, 2) != "60") FUZZ_CHECK(written == text.substr(0, 14));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string line = fuzz::Text(data, size);
  CheckMatching(line);
  CheckPort(line);
  CheckEprt(line);
  CheckDecimal(line);
  CheckTimeVal(line);
  return 0;
}
