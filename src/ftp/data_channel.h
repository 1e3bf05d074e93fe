#pragma once
// TDataChannelThread: a session's data connection, and one transfer at a
// time over it, carried on the session's own thread: the same loop moves the
// bytes as the socket is ready and serves the control connection, then
// writes the closing reply.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ftp/reply.h"
#include "ftp/socket.h"
#include "ftp/stream.h"
#include "ftp/transport.h"

namespace ftp {

class TControlConnection;
class TlsContext;

// How the next data connection is protected: TLS when Context is set.
struct TDataProtection {
  std::shared_ptr<const TlsContext> Context;
  std::string SessionContext;  // the control connection's
  // Refuse a connection whose TLS session does not resume one of the
  // control connection's: it may come from someone else.
  bool RequireSessionReuse = false;
  int HandshakeTimeout = 30000;
};

// Called by the channel while it waits for or carries a transfer, whenever
// the control connection may have something: the session serves what came
// and returns true when the transfer is to end now (ABOR, or the session ends).
using TControlServer = std::function<bool()>;

class TDataChannelThread {
 public:
  enum class State { Idle, Running, Finished };
  enum class TDirection { Send, Receive };

  // Active: the server connects to host:port for each transfer, waiting at
  // most connect_timeout_ms for the client to answer.
  TDataChannelThread(TControlConnection& control, std::string host, uint16_t port, int connect_timeout_ms);
  // Passive: listens on address at a port from first_port to last_port
  // (both 0: any free port), with the given listen queue, for one
  // connection from allowed_peer. Throws NetError when no port of the range
  // is free.
  TDataChannelThread(TControlConnection& control, const std::string& address, uint16_t first_port,
                     uint16_t last_port, std::string allowed_peer, int accept_timeout_ms, int listen_queue);
  uint16_t BoundPort() const { return port_; }
  bool Running() const { return state_ == State::Running; }
  bool Finished() const { return state_ == State::Finished; }
  // Bytes the running (or last) transfer has moved so far.
  int64_t Moved() const { return moved_; }

  // Hands over what to transfer; the channel owns it until the transfer ends.
  // once_connected runs on the stream when the data connection is open,
  // before the first byte moves.
  void SetPayload(std::unique_ptr<TStream> stream, std::function<void(TStream&)> once_connected = {});
  void SetPayload(std::string listing);  // sent as it is, in one piece
  // An upload keeps at least this many bytes of the target, whether it ends
  // well or not: what stood beyond the end of a resumed upload stays.
  void KeepSize(int64_t size) { keep_size_ = size; }
  TDirection Direction = TDirection::Send;
  // Milliseconds the data connection may move no byte before the transfer
  // fails (0: no limit), so a stalled client cannot hold the session for ever.
  int StallTimeout = 0;
  // The session's WakeUp: every wait of the channel ends when it is signalled.
  int WakeFd = -1;
  TDataProtection Protection;
  TRFCReply SuccessReply, FailureReply;

  // Opens the data connection (waits for the client, at most the accept or
  // connect time-out, serving the control connection meanwhile) and
  // protects it as Protection says. Throws NetError; the payload is then
  // released and the failure reply (425 for a refused TLS connection; 426
  // when serve asked to end) written before the error goes on.
  void OpenDataConnection(const TControlServer& serve);
  // Carries the transfer over the opened connection and writes its closing
  // reply. When serve asks to end, the transfer ends with 426 and the
  // channel finishes (see TakeAborted).
  void Transfer(const TControlServer& serve);
  // Whether the last transfer was ended by an ABOR; asks once.
  bool TakeAborted() { return std::exchange(aborted_, false); }

 private:
  using Clock = std::chrono::steady_clock;
  void Accept(const TControlServer& serve);
  void Connect(const TControlServer& serve);
  int ControlFd() const;  // -1 once the control connection is closed: nothing more to read
  // When a wait for the client to connect gives up: the data connection's
  // wait, shortened by the stall time.
  Clock::time_point ConnectionDeadline() const;
  // Waits until fd has the poll events, serving the control connection
  // meanwhile; false when the deadline passes first. Throws NetError
  // ECANCELED when serve asks to end or the session ends.
  bool AwaitDataSocket(int fd, short events, const TControlServer& serve, Clock::time_point deadline);
  // Runs step each time the data connection is ready for it until it
  // returns false, serving the control connection between steps. A step
  // moves what it can without waiting.
  void Pump(const std::function<bool()>& step, bool send, const TControlServer& serve);
  [[noreturn]] void EndNow();
  // The handshake runs in the loop too, within Protection.HandshakeTimeout.
  void StartTls(const TControlServer& serve);
  void CloseData();
  std::size_t BufferSize() const;
  void Move(const TControlServer& serve);
  void SendStream(const TControlServer& serve);
  void SendBuffered(const TControlServer& serve);
  void ReceiveStream(const TControlServer& serve);
  // Keeps what arrived and what KeepSize asks for, but drops the padding
  // that ALLO added beyond them.
  void TrimUpload();
  // storage_failure, when it exists, answers a failure instead of FailureReply.
  void EndTransfer(bool ok, const TRFCReply& storage_failure = {});

  TControlConnection& control_;
  const bool passive_;
  std::string host_;  // active target, or the peer a passive channel accepts
  uint16_t port_;
  int accept_timeout_ms_ = 0;  // and connect time-out, when active
  Socket listener_;
  std::unique_ptr<Transport> data_;
  std::unique_ptr<TStream> stream_;
  std::function<void(TStream&)> once_connected_;
  std::string listing_;
  int64_t keep_size_ = -1;
  int64_t moved_ = 0;
  bool aborted_ = false;

  State state_ = State::Idle;
  bool end_after_transfer_ = false;
};

}  // namespace ftp
