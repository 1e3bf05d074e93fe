/*
 * Recognises whether a received line is a given table entry's command, handing back the text
 * behind it, and sends a command's reply, taking a missing text from the server's table by reply
 * code.
 */
#include "ftp/command_handler.h"

#include "ftp/server.h"
#include "ftp/session.h"
#include "platform/ascii_case.h"

namespace ftp {

bool TCommandHandler::Matches(const std::string& line, std::string& params) const {
  const std::size_t n = Command.size();
  if (line.size() < n || !platform::EqualsNoAsciiCase(std::string_view(line).substr(0, n), Command)) return false;
  if (line.size() == n) {
    params.clear();
    return true;
  }
  // Only one delimiter goes: "CWD  a" leaves " a", while "CWDX" is no match for "CWD".
  if (line[n] == CmdDelimiter) {
    params = line.substr(n + 1);
    return true;
  }
  return false;
}

void TCommand::SendReply() {
  // Cleared before the write, so it stays false even if writing throws.
  PendingReply = false;
  if (Reply.Text.empty()) {
    const auto& texts = Thread->Server().ReplyTexts;
    if (auto it = texts.find(Reply.Code); it != texts.end()) Reply.SetText(it->second);
  }
  Thread->Connection().WriteReply(Reply);
}

}  // namespace ftp
