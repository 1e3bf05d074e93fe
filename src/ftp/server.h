#pragma once
// TFTPServer: the FTP protocol engine. It listens, runs one session thread
// per client and dispatches command lines through its command table; files,
// accounts and the news of what happens belong to the interfaces it is
// given. It knows nothing of files.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ftp/access.h"
#include "ftp/accounts.h"
#include "ftp/command_handler.h"
#include "ftp/external_address.h"
#include "ftp/file_system.h"
#include "ftp/login_guard.h"
#include "ftp/reply.h"
#include "ftp/server_events.h"
#include "ftp/socket.h"

namespace ftp {

class TFTPServerThread;
class TlsContext;
enum class ListStyle;

struct TBinding {
  std::string IP;  // empty: all local addresses, IPv6 and IPv4
  uint16_t Port = 0;
};

enum class TFTPSystems { ftpsOther, ftpsDOS, ftpsUNIX, ftpsVAX };

// Explicit FTPS (AUTH TLS). Sessions read these at the moment of use, so
// they may change while the engine runs.
struct TTlsSettings {
  std::shared_ptr<const TlsContext> Context;  // null: AUTH TLS is refused
  // A session that has not switched to TLS may not log in.
  bool RequireEncryption = false;
  // A protected data connection must resume the control connection's TLS session.
  bool RequireSessionReuse = false;
};

class TFTPServer {
 public:
  TFTPServer();
  ~TFTPServer();
  TFTPServer(const TFTPServer&) = delete;
  TFTPServer& operator=(const TFTPServer&) = delete;

  // Settings. Change them only while the engine is inactive.
  // The files behind the engine, who may log in, and who hears what
  // happens; each must outlive every session and listener.
  TFileSystem* FileSystem = &NoFileSystem();
  TAccounts* Accounts = &NoAccounts();
  TServerEvents* Events = &NoServerEvents();
  uint16_t DefaultPort = 21;
  std::vector<TBinding> Bindings;  // after activation: the ports actually bound
  int ListenQueue = 15;  // of the control listeners and of PASV listeners
  int MaxConnections = 0;
  TRFCReply MaxConnectionReply;
  int TerminateWaitTime = 5000;
  TRFCReply Greeting;
  TRFCReply ReplyUnknownCommand;
  int ReplyExceptionCode = 0;
  std::map<int, std::string> ReplyTexts;
  bool CommandHandlersEnabled = true;
  std::vector<TCommandHandler> CommandHandlers;
  // How long a passive channel waits for the client to connect, and an
  // active one for the client to answer (both at most DataStallTimeout).
  int DataConnectionTimeout = 60000;
  // Milliseconds a session may go without a complete command line before it
  // is closed with 421 (0: no limit); a running transfer keeps it open.
  int IdleTimeout = 0;
  // Milliseconds a data connection may go without moving a byte before the
  // transfer fails with 426 (0: no limit).
  int DataStallTimeout = 0;
  // Live sessions one client address may hold (0: no limit); a client over
  // it gets MaxConnectionReply, as one over MaxConnections does.
  int MaxConnectionsPerAddress = 0;
  // Passive data connections listen on a port of this range (both 0: any).
  uint16_t PassivePortFirst = 0;
  uint16_t PassivePortLast = 0;
  // Announced in PASV replies to peers outside the local networks: an IPv4
  // address or a host name, resolved at activation and refreshed in the
  // background (see TExternalAddress); empty, or a name not resolved yet:
  // the local address.
  std::string PassiveExternalAddress;
  // How long a client may take over a TLS handshake.
  int TlsHandshakeTimeout = 30000;

  void SetTls(TTlsSettings settings);
  TTlsSettings Tls() const;

  std::vector<std::string> AnonymousAccounts{"anonymous", "ftp", "guest"};
  bool AllowAnonymousLogin = false;
  bool AnonymousPassStrictCheck = true;
  // Who may connect and what the access password unlocks; null: everyone,
  // and no password.
  std::shared_ptr<TAccessControl> Access;
  TPasswordNeed PasswordNeed() const { return Access ? Access->PasswordNeed() : TPasswordNeed::Never; }
  // Failed access passwords by address, and the addresses banned for them.
  TLoginGuard LoginGuard;
  // How long the answer to a wrong access password waits, in milliseconds:
  // guessing costs time, while the other sessions go on.
  int FailedLoginDelay = 1000;

  void SetEmulateSystem(TFTPSystems system);
  TFTPSystems EmulateSystem() const { return emulate_system_; }
  std::string SystemType = "WIN32";
  std::vector<std::string> HelpReply;

  // Starts listening (throws and stays inactive when a bind fails) or stops
  // and ends every session (throws "Terminate Thread Timeout" if sessions
  // outlive TerminateWaitTime).
  void SetActive(bool active);
  bool Active() const { return active_; }
  // While active: every address the listeners serve ("[::]:21", "0.0.0.0:21").
  std::vector<std::string> ListeningAddresses() const;

  std::size_t SessionCount() const;
  // Ends the session with this Id as a stop does (a running transfer is cut
  // short); false when there is none. Any thread.
  bool Disconnect(uint64_t sessionId);
  // PassiveExternalAddress as last resolved; any thread, never waits.
  std::optional<std::string> ExternalAddress() const { return external_address_.Get(); }
  // The listing style that EmulateSystem selects.
  ListStyle ListStyleFor() const;

 private:
  friend class TFTPServerThread;
  struct Listener;

  void Activate();
  void Deactivate();
  void ListenLoop(Listener& listener);
  void AcceptPending(Listener& listener);
  void Accept(Socket client);
  bool OverLimits(const TFTPServerThread& session) const;  // under sessions_lock_
  // Why an address is closed at connect, or null when it may go on.
  const char* RefusedAtConnect(const std::string& address);
  void SessionEnded(TFTPServerThread* session);
  void JoinFinishedSessions();
  void AddBuiltInHandlers();

  TFTPSystems emulate_system_ = TFTPSystems::ftpsUNIX;
  mutable std::mutex tls_lock_;
  TTlsSettings tls_;  // under tls_lock_
  // The window thread's (SetActive); see docs/THREADS.md.
  bool active_ = false;
  bool built_ins_added_ = false;
  std::vector<std::unique_ptr<Listener>> listeners_;
  TExternalAddress external_address_;  // any thread: it guards itself

  mutable std::mutex sessions_lock_;
  std::condition_variable sessions_changed_;
  std::list<std::shared_ptr<TFTPServerThread>> sessions_;  // under sessions_lock_
  std::list<std::shared_ptr<TFTPServerThread>> finished_;  // under sessions_lock_: ended, not yet joined
};

}  // namespace ftp
