#include "ftp/configured_server.h"

#include "ftp/reply_codes.h"
#include "ftp/socket.h"
#include "platform/ascii_case.h"

namespace ftp {

namespace {
TCommandHandler Entry(const char* name, const char* command, bool enabled, TRFCReply reply) {
  TCommandHandler h;
  h.Name = name;
  h.Command = command;
  h.Enabled = enabled;
  h.ReplyNormal = std::move(reply);
  return h;
}
}  // namespace

void ConfigureServer(TFTPServer& server) {
  server.DefaultPort = 21;
  server.ListenQueue = SystemListenQueue();  // a burst of clients is queued, not dropped
  server.AllowAnonymousLogin = false;
  server.SetEmulateSystem(TFTPSystems::ftpsUNIX);
  // Classic clients switch to binary mode only for this answer.
  server.SystemType = "UNIX Type: L8";
  // A client refused for too many sessions learns why before the close.
  server.MaxConnectionReply = {kServiceNotAvailable, text::kTooManyConnections};

  // OPTS UTF8 is answered before the built-in OPTS sees it. The two rename
  // entries are disabled: RNFR and RNTO reach the built-in ones.
  auto utf8 = Entry("chUTF", "OPTS UTF8", true, {kCommandOk, text::kUtf8On});
  utf8.OnCommand = [](TCommand& cmd) {
    // Names are UTF-8 on the wire in any case; only switching it off is refused.
    const std::string p = platform::UpperAscii(cmd.UnparsedParams);
    if (!p.empty() && p != "ON") cmd.Reply.SetReply(kSyntaxErrorInParameters, text::kUtf8OnlyOn);
  };
  server.CommandHandlers.push_back(utf8);
  auto rnfr = Entry("chRename", "RNFR", false, {kPendingFurtherInfo, "Ready for RNTO."});
  rnfr.Response = {"350 normal"};
  server.CommandHandlers.push_back(rnfr);
  auto rnto = Entry("chRNTO", "RNTO", false, {kFileActionOk, "Rename succesful."});
  rnto.Response = {"temp111"};
  rnto.OnCommand = [](TCommand&) {};
  server.CommandHandlers.push_back(rnto);
}

}  // namespace ftp
