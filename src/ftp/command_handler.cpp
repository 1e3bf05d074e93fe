#include "ftp/command_handler.h"

#include "ftp/server.h"
#include "ftp/session.h"

namespace ftp {

namespace {
bool EqualsIgnoreCase(const char* a, const char* b, std::size_t n) {
  auto fold = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
  for (std::size_t i = 0; i < n; ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}
}  // namespace

bool TCommandHandler::Matches(const std::string& line, std::string& params) const {
  const std::size_t n = Command.size();
  if (line.size() == n && EqualsIgnoreCase(line.data(), Command.data(), n)) {
    params.clear();
    return true;
  }
  if (line.size() > n && line[n] == CmdDelimiter && EqualsIgnoreCase(line.data(), Command.data(), n)) {
    params = line.substr(n + 1);
    return true;
  }
  return false;
}

void TCommand::SendReply() {
  PendingReply = false;
  if (Reply.Text.empty()) {
    const auto& texts = Thread->Server().ReplyTexts;
    if (auto it = texts.find(Reply.Code); it != texts.end()) Reply.SetText(it->second);
  }
  Thread->Connection().WriteReply(Reply);
}

}  // namespace ftp
