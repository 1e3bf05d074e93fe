#pragma once
// TFTPServerThread: one client session on a thread of its own, with the FTP
// state kept per client.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "ftp/control_connection.h"
#include "ftp/data_channel.h"
#include "ftp/machine_facts.h"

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
  std::string LoginPassword;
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
  // True while STOU raises OnStoreFile: the file must be created new.
  bool CreateExclusive = false;
  // TLS: the context that AUTH TLS used, whether PBSZ came, and PROT P.
  std::shared_ptr<const TlsContext> TlsContextInUse;
  bool ProtectionBufferSet = false;
  bool ProtectData = false;

  // REIN: back to "not identified"; the data channel stays, and so does
  // TLS on the control connection, but data goes in clear until PBSZ and
  // PROT P come again.
  void Reinitialize();
  // How the next data connection is to be protected (PROT).
  TDataProtection DataProtection() const;
  // Finishes the current channel, waiting for its worker, and installs the new one.
  void ReplaceDataChannel(std::unique_ptr<TDataChannelThread> channel);
  // True while this session's worker carries a transfer.
  bool TransferRunning() const { return DataChannel && DataChannel->Running(); }

 private:
  friend class TFTPServer;
  void Start();  // throws std::system_error when no thread can be made
  void Run();
  void CommandLoop();
  void Dispatch(const std::string& line);
  // The last reply before the session ends; a client already gone hears nothing.
  void SayBeforeClosing(const TRFCReply& reply);
  void Execute(const TCommandHandler& handler, const std::string& line, const std::string& params);
  void RaiseException(const std::exception& e);
  void End();

  TFTPServer& server_;
  std::unique_ptr<TControlConnection> connection_;
  std::thread thread_;
  std::atomic<bool> terminating_{false};  // the engine is stopping: cut transfers short
};

}  // namespace ftp
