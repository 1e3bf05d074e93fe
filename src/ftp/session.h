#pragma once
// TFTPServerThread: one client session on a thread of its own, with the FTP
// state kept per client. The thread owns all of the session's I/O: its
// control connection and its data channel, served in one loop while a
// transfer runs; it alone writes replies.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "ftp/control_connection.h"
#include "ftp/data_channel.h"
#include "ftp/machine_facts.h"
#include "platform/sized_thread.h"

namespace ftp {

class TFTPServer;
struct TCommandHandler;

enum class TLoginKind { None, Anonymous, Named };

class TFTPServerThread {
 public:
  TFTPServerThread(TFTPServer& server, std::unique_ptr<TControlConnection> connection);
  ~TFTPServerThread();

  TFTPServer& Server() const { return server_; }
  // Names the session for as long as the engine runs (TFTPServer::Disconnect).
  const uint64_t Id;
  TControlConnection& Connection() const { return *connection_; }

  // Session state; touched only on the session's own thread.
  TLoginKind LoginKind = TLoginKind::None;
  bool LoggedIn = false;
  std::string LoginUser;
  std::string LoginPassword;  // not kept where the access password is asked for
  bool PasswordGiven = false;  // the last PASS held the access password
  std::string WorkingDir;
  char TransferType = 'A';
  char TransferMode = 'B';
  char FileStructure = 'F';
  uint16_t DataChannelPort = 0;
  bool PassiveMode = false;
  bool EpsvAll = false;  // EPSV ALL: other data set-up commands are refused
  unsigned MachineFacts = kAllFacts;  // what MLSD and MLST show (OPTS MLST)
  int64_t RestartOffset = 0;
  int64_t AllocationSize = 0;
  std::string RenameSource;
  std::unique_ptr<TDataChannelThread> DataChannel;
  // TLS: the context that AUTH TLS used, whether PBSZ came, and PROT P.
  std::shared_ptr<const TlsContext> TlsContextInUse;
  bool ProtectionBufferSet = false;
  bool ProtectData = false;

  // REIN: back to "not identified"; the data channel stays, and so does
  // TLS on the control connection, but data goes in clear until PBSZ and
  // PROT P come again.
  void Reinitialize();
  // False while the access password is asked for and this session has not
  // given it: the program then refuses every change to files.
  bool MayChangeFiles() const;
  // How the next data connection is to be protected (PROT).
  TDataProtection DataProtection() const;
  // Drops the current channel and installs the new one.
  void ReplaceDataChannel(std::unique_ptr<TDataChannelThread> channel);
  // True while this session carries a transfer.
  bool TransferRunning() const { return DataChannel && DataChannel->Running(); }
  // What the data channel calls while a transfer is awaited or runs (see
  // TControlServer): ABOR ends it, NOOP and STAT are answered at once,
  // every other command waits, in order, for the transfer's closing reply.
  bool ServeDuringTransfer();

 private:
  friend class TFTPServer;
  void Start();  // throws std::system_error when no thread can be made
  // Ends the session from any thread: a transfer or wait is cut short.
  void Interrupt();
  void Run();
  void CommandLoop();
  // A command line through the events and the command table.
  void Serve(const std::string& line);
  void Dispatch(const std::string& line);
  // The last reply before the session ends; a client already gone hears nothing.
  void SayBeforeClosing(const TRFCReply& reply);
  void Execute(const TCommandHandler& handler, const std::string& line, const std::string& params);
  void RaiseException(const std::exception& e);
  void End();

  TFTPServer& server_;
  std::unique_ptr<TControlConnection> connection_;
  platform::SizedThread thread_;
  std::atomic<bool> terminating_{false};  // the engine is stopping: cut transfers short (any thread)
  WakeUp wake_;                           // signalled by Interrupt (any thread)
  std::deque<std::string> queued_;        // lines that came during a transfer (session thread)
};

}  // namespace ftp
