/*
 * Gives each reply two halves that commands join in SetReply: a number that client programs act on
 * and a text for people to read. Several names, such as kNotLoggedIn, exist both as a code and as
 * a text, and the inner namespace keeps the two apart. Texts with a "%s" must go through Fill
 * before they are sent, since SetReply passes the mark on unchanged.
 */
#pragma once
// Reply codes and the engine's own reply texts, named once.

namespace ftp {

// Unscoped with int beneath, so a code goes to SetReply without a cast. The first digit carries
// the outcome: 1 to 3 for progress, success or more input needed, 4 for a passing failure, 5 for a
// lasting one.
enum ReplyCode : int {
  kFileStatusOkOpening = 125,
  kOpeningDataConnection = 150,
  kCommandOk = 200,
  kNotImplementedSuperfluous = 202,
  kSystemStatus = 211,
  kDirectoryStatus = 212,
  kFileSize = 213,
  // The same number as kFileSize; a switch with a case for both would not compile.
  kFileStatus = 213,
  kHelp = 214,
  kSystemType = 215,
  kServiceReady = 220,
  kGoodbye = 221,
  kClosingDataConnection = 226,
  kEnteringPassive = 227,
  kEnteringExtendedPassive = 229,
  kLoggedIn = 230,
  // AUTH sends this before the handshake starts, so it still travels unencrypted; the client
  // begins TLS after reading it.
  kSecurityDataExchanged = 234,
  kFileActionOk = 250,
  kPathCreated = 257,
  kNeedPassword = 331,
  // The answer to a USER without a name.
  kNeedAccount = 332,
  kPendingFurtherInfo = 350,
  // PASS sends this to a banned address at once and then closes the connection, so nothing may be
  // queued behind it.
  kServiceNotAvailable = 421,
  kCantOpenDataConnection = 425,
  kTransferAborted = 426,
  kInsufficientStorage = 452,
  kSyntaxError = 500,
  kSyntaxErrorInParameters = 501,
  kNotImplemented = 502,
  // Covers commands that come too early or too late, such as PASS before USER, PROT before PBSZ,
  // or a second AUTH on an encrypted connection.
  kBadSequence = 503,
  kParameterNotImplemented = 504,
  kProtocolNotSupported = 522,
  // Also answers a login on a plain connection when encryption is required; there the text tells
  // the client what to change.
  kNotLoggedIn = 530,
  kRequestDenied = 534,
  // For the levels S and E, which PROT knows but does not offer; an unknown letter gets
  // kParameterNotImplemented instead.
  kProtectionLevelNotSupported = 536,
  kActionNotTaken = 550,
  kExceededStorage = 552,
  kRestartBeyondEnd = 554,
};

namespace text {
inline constexpr char kGreeting[] = "Ambrel FTP Server v1.30b ready.";
inline constexpr char kUnknownCommand[] = "Syntax error, command unrecognized.";
inline constexpr char kUtf8On[] = "UTF8 set to on.";
inline constexpr char kUtf8OnlyOn[] = "Names are always UTF-8 here; only OPTS UTF8 ON is accepted.";
// A refused password and a command sent before login share this text, so the reply does not tell
// whether the user name exists.
inline constexpr char kNotLoggedIn[] = "Not logged in.";
// With AnonymousPassStrictCheck on, the password must contain "@" or "."; otherwise any text that
// is not empty will do.
inline constexpr char kAnonymousNeedPassword[] = "Anonymous login OK, send e-mail as password.";
inline constexpr char kUserNeedPassword[] = "User name okay, need password.";
inline constexpr char kNeedAccount[] = "Need account for login.";
inline constexpr char kAnonymousLoggedIn[] = "Anonymous user logged in, proceed.";
inline constexpr char kUserLoggedIn[] = "User logged in, proceed.";
inline constexpr char kLoginWithUserFirst[] = "Login with USER first.";
// The quotation marks belong to the text, so callers pass the bare command word.
inline constexpr char kCommandNotImplemented[] = "\"%s\" Command not implemented.";
inline constexpr char kServiceReadyForNewUser[] = "Service ready for new user.";
inline constexpr char kGoodbye[] = "Goodbye.";
inline constexpr char kFileActionOkCompleted[] = "Requested file action okay, completed.";
inline constexpr char kCommandSuccessful[] = "%s Command successful.";
inline constexpr char kFileStatusOk[] = "File status okay; about to open data connection.";
inline constexpr char kStatusOf[] = "Status of %s:";
inline constexpr char kEndOfStatus[] = "End of status.";
inline constexpr char kClosingDataConnection[] = "Closing data connection.";
inline constexpr char kConnectionClosedAbnormally[] = "Data connection closed abnormally.";
inline constexpr char kCantOpenDataConnection[] = "Can't open data connection.";
inline constexpr char kLocalError[] = "Requested action aborted: local error in processing.";
inline constexpr char kPendingFurtherInfo[] = "Requested file action pending further information.";
inline constexpr char kActionNotTaken[] = "Requested file action not taken.";
inline constexpr char kIsWorkingDirectory[] = "\"%s\" is working directory.";
inline constexpr char kPathCreatedReply[] = "\"%s\" created.";
// Clients read the address and port out of the parentheses as six numbers with commas. The port
// takes the last two: 50000 is sent as 195,80, because 195 * 256 + 80 = 50000.
inline constexpr char kEnteringPassive[] = "Entering Passive Mode (%s).";
inline constexpr char kIllegalPort[] = "Illegal PORT command.";
inline constexpr char kPrivilegedPort[] = "Command not implemented for that parameter: ports below 1024 are refused.";
inline constexpr char kIllegalEprt[] = "Illegal EPRT command: data connections go to the client's own address.";
// Clients parse this form too. The two empty fields between the bars stand for protocol and
// address, so only the port is filled in, as in (|||50000|).
inline constexpr char kEnteringExtendedPassive[] = "Entering Extended Passive Mode (|||%s|).";
inline constexpr char kSyntaxErrorInParameters[] = "Syntax error in parameters or arguments.";
inline constexpr char kUseProtocols[] = "Network protocol not supported, use (1,2).";
inline constexpr char kUseProtocol[] = "Network protocol not supported, use (%s).";
// PASV and PORT have room for an IPv4 address only, which is why the extended commands are named
// here.
inline constexpr char kUseExtendedCommands[] = "This is an IPv6 connection: use EPSV or EPRT.";
inline constexpr char kEpsvAllInEffect[] = "EPSV ALL was sent: only EPSV sets up data connections.";
inline constexpr char kParameterNotImplemented[] = "Command not implemented for that parameter.";
inline constexpr char kBadSequence[] = "Bad sequence of commands.";
inline constexpr char kRestartBeyondEnd[] = "Restart position beyond the end of the file.";
inline constexpr char kInsufficientStorage[] = "Insufficient storage space.";
inline constexpr char kExceededStorage[] = "Exceeded storage allocation.";
inline constexpr char kFileShrank[] = "The file became shorter while it was sent.";
inline constexpr char kMaxLineLength[] = "Max line length exceeded.";
// Fill takes a string, so a number has to be converted before it goes in here.
inline constexpr char kLineTooLong[] = "Command line too long (the limit is %s bytes): closing control connection.";
inline constexpr char kNoCommandHandler[] = "No command handler found.";
inline constexpr char kTerminateTimeout[] = "Terminate Thread Timeout";
inline constexpr char kTransferProgress[] = "Transfer in progress: %s bytes moved.";
inline constexpr char kTooManyQueuedCommands[] = "Too many commands while a transfer runs: closing control connection.";
inline constexpr char kIdleTimeout[] = "Idle timeout: closing control connection.";
inline constexpr char kAddressNotAllowed[] = "Connections from your address are not allowed.";
// Goes with kServiceNotAvailable from PASS; the ban is checked before the password, so even the
// right one gets this answer.
inline constexpr char kAddressBanned[] = "Too many failed logins from your address; try again later.";
inline constexpr char kTooManyConnections[] = "Too many connections; try again later.";
// Filled with the mechanism in capitals: "auth tls" is answered with "AUTH TLS successful."
inline constexpr char kAuthTlsOk[] = "AUTH %s successful.";
inline constexpr char kTlsNotEnabled[] = "TLS is not enabled on this server.";
inline constexpr char kAuthMechanismUnknown[] = "Unknown security mechanism; use AUTH TLS.";
inline constexpr char kTlsAlreadyActive[] = "TLS is already active on this connection.";
inline constexpr char kAuthDuringTransfer[] = "AUTH is not possible while a transfer runs.";
inline constexpr char kAuthTlsFirst[] = "Send AUTH TLS first.";
inline constexpr char kPbszFirst[] = "Send PBSZ 0 first.";
// Fixed at 0 whatever size the client asked for, since TLS frames its own data.
inline constexpr char kPbszOk[] = "PBSZ=0";
// Filled with C for plain data connections or P for encrypted ones.
inline constexpr char kProtSet[] = "Protection level set to %s.";
inline constexpr char kProtNotSupported[] = "Protection level %s is not supported; use C or P.";
inline constexpr char kProtUnknown[] = "Unknown protection level.";
inline constexpr char kCccRefused[] = "CCC refused: the control connection stays encrypted.";
// USER gives this before it looks at the name, so the client learns of it before sending a
// password.
inline constexpr char kEncryptionRequired[] = "This server requires encryption: connect with AUTH TLS (explicit FTPS) to log in.";
inline constexpr char kNoSuchEntry[] = "%s: No such file or directory.";
inline constexpr char kNotAFolder[] = "%s: Not a directory.";
inline constexpr char kNotAPlainFile[] = "%s: Not a plain file.";
inline constexpr char kMachineListing[] = "Listing %s";
inline constexpr char kEnd[] = "End";
inline constexpr char kModifyTimeSet[] = "Modify=%s";
inline constexpr char kFactsChosen[] = "MLST OPTS";
inline constexpr char kTlsSessionNotReused[] =
    "Data connection refused: its TLS session does not resume the control connection's.";
}  // namespace text

}  // namespace ftp
