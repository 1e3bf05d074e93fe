// Explicit FTPS: AUTH TLS switches the control connection to TLS, PBSZ and
// PROT choose whether data connections follow, CCC is refused.
#include "ftp/commands.h"
#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "ftp/session.h"
#include "ftp/tls_context.h"

namespace ftp {

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

bool RequireTls(TCommand& cmd) {
  if (cmd.Session().Connection().Secure()) return true;
  cmd.Reply.SetReply(kBadSequence, text::kAuthTlsFirst);
  return false;
}

}  // namespace

void CommandAUTH(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  const std::string mechanism = Upper(cmd.UnparsedParams);
  std::shared_ptr<const TlsContext> context = s.Server().Tls().Context;
  if (!context) return cmd.Reply.SetReply(kNotImplemented, text::kTlsNotEnabled);
  if (mechanism != "TLS" && mechanism != "SSL" && mechanism != "TLS-C")
    return cmd.Reply.SetReply(kParameterNotImplemented, text::kAuthMechanismUnknown);
  if (s.Connection().Secure()) return cmd.Reply.SetReply(kBadSequence, text::kTlsAlreadyActive);
  if (s.TransferRunning()) return cmd.Reply.SetReply(kBadSequence, text::kAuthDuringTransfer);

  cmd.Reply.SetReply(kSecurityDataExchanged, Fill(text::kAuthTlsOk, mechanism));
  cmd.SendReply();
  // A new security exchange asks for a new login.
  s.Reinitialize();
  try {
    s.Connection().StartTls(*context, s.Server().TlsHandshakeTimeout);
  } catch (const std::exception&) {
    s.Connection().Close();  // a failed handshake ends this session
    throw;
  }
  s.TlsContextInUse = std::move(context);
}

void CommandPBSZ(TCommand& cmd) {
  if (!RequireTls(cmd)) return;
  // TLS does its own framing: any size asked for is answered with 0.
  cmd.Session().ProtectionBufferSet = true;
  cmd.Reply.SetReply(kCommandOk, text::kPbszOk);
}

void CommandPROT(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!RequireTls(cmd)) return;
  if (!s.ProtectionBufferSet) return cmd.Reply.SetReply(kBadSequence, text::kPbszFirst);
  const std::string level = Upper(cmd.UnparsedParams);
  if (level == "C" || level == "P") {
    s.ProtectData = level == "P";
    cmd.Reply.SetReply(kCommandOk, Fill(text::kProtSet, level));
  } else if (level == "S" || level == "E") {
    cmd.Reply.SetReply(kProtectionLevelNotSupported, Fill(text::kProtNotSupported, level));
  } else {
    cmd.Reply.SetReply(kParameterNotImplemented, text::kProtUnknown);
  }
}

void CommandCCC(TCommand& cmd) { cmd.Reply.SetReply(kRequestDenied, text::kCccRefused); }

bool RefusedForPlainLogin(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (s.Connection().Secure() || !s.Server().Tls().RequireEncryption) return false;
  cmd.Reply.SetReply(kNotLoggedIn, text::kEncryptionRequired);
  return true;
}

}  // namespace ftp
