// SITE, SYST and FEAT: what the server says about itself.
#include "ftp/commands.h"
#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "ftp/session.h"
#include "platform/ascii_case.h"

namespace ftp {

void CommandSITE(TCommand& cmd) {
  const std::string p = platform::UpperAscii(cmd.UnparsedParams);
  if (p == "HELP") {
    cmd.Reply.SetReply(kHelp, "The following SITE commands are supported:\r\n HELP  DIRSTYLE");
    return;
  }
  const char* style = nullptr;
  switch (cmd.Session().Server().EmulateSystem()) {
    case TFTPSystems::ftpsDOS: style = "MS-DOS"; break;
    case TFTPSystems::ftpsUNIX: style = "UNIX"; break;
    case TFTPSystems::ftpsVAX: style = "VAX/VMS"; break;
    case TFTPSystems::ftpsOther: break;
  }
  // Anything else (CHMOD, UTIME, ...) must not look as if it had worked.
  if (p != "DIRSTYLE" || !style)
    return cmd.Reply.SetReply(kNotImplemented, Fill(text::kCommandNotImplemented, "SITE " + cmd.UnparsedParams));
  cmd.Reply.SetReply(kHelp, Fill("%s directory structure.", style));
}

void CommandSYST(TCommand& cmd) { cmd.Reply.SetReply(kSystemType, cmd.Session().Server().SystemType); }

void CommandFEAT(TCommand& cmd) {
  if (!cmd.Session().Server().Tls().Context) return cmd.Reply.SetReply(kNotImplemented, text::kUnknownCommand);
  // Feature lines begin with a blank, not with the code.
  cmd.Session().Connection().WriteRaw("211-Extensions supported:\r\n AUTH TLS\r\n PBSZ\r\n PROT\r\n211 End\r\n");
}

}  // namespace ftp
