// SITE, SYST and FEAT: what the server says about itself.
#include <algorithm>

#include "ftp/commands.h"
#include "ftp/machine_facts.h"
#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "ftp/session.h"
#include "platform/ascii_case.h"

namespace ftp {

// The whole argument is matched in upper case, so "dirstyle" is accepted, while "DIRSTYLE x" falls
// through to the not-implemented reply, which repeats the client's own spelling.
void CommandSITE(TCommand& cmd) {
  const std::string p = platform::UpperAscii(cmd.UnparsedParams);
  if (p == "HELP") {
    cmd.Reply.SetReply(kHelp, "The following SITE commands are supported:\r\n HELP  DIRSTYLE");
    return;
  }
  // Stays null for ftpsOther, and DIRSTYLE is then refused like an unknown subcommand.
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

// Reads SystemType, not the EmulateSystem value that SITE DIRSTYLE answers from.
void CommandSYST(TCommand& cmd) { cmd.Reply.SetReply(kSystemType, cmd.Session().Server().SystemType); }

std::vector<std::string> SupportedFeatures(const TFTPServer& server) {
  std::vector<std::string> features = {"EPRT", "EPSV", "REST STREAM", "SIZE", "TVFS", "UTF8"};
  if (server.Tls().Context) features.insert(features.end(), {"AUTH TLS", "PBSZ", "PROT"});
  // MLSD gets no entry of its own, because under RFC 3659 the MLST line announces both.
  if (server.FileSystem->HasMachineFacts())
    features.insert(features.end(), {"MDTM", "MFMT", std::string("MLST ") + kMachineFacts});
  // Sorting comes last so that the optional groups fall into place: with TLS set up, "AUTH TLS"
  // moves from behind "UTF8" to the front.
  std::sort(features.begin(), features.end());
  return features;
}

void CommandFEAT(TCommand& cmd) {
  // Feature lines begin with a blank, not with the code.
  std::string reply = "211-Extensions supported:\r\n";
  for (const std::string& feature : SupportedFeatures(cmd.Session().Server())) reply += " " + feature + "\r\n";
  cmd.Session().Connection().WriteRaw(reply + "211 End\r\n");
}

}  // namespace ftp
