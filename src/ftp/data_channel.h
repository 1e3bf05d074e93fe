#pragma once
// TDataChannelThread: a session's data connection and the worker that
// carries one transfer at a time over it, then writes the closing reply on
// the control connection.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
  // Lets a running transfer end (or aborts it, see Finish) and waits for it.
  ~TDataChannelThread();

  uint16_t BoundPort() const { return port_; }
  bool Running() const;
  bool Finished() const;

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
  // fails (0: no limit), so a stalled client cannot hold the worker for ever.
  int StallTimeout = 0;
  TDataProtection Protection;
  TRFCReply SuccessReply, FailureReply;

  // Opens the data connection on the calling thread (waits for the client,
  // at most the accept or connect time-out) and protects it as Protection says.
  // Throws NetError; the payload is then released and the failure reply (425
  // for a refused TLS connection) written before the error goes on.
  void OpenDataConnection();
  // Starts the worker on the opened connection.
  void StartWorker();
  // ABOR: the running transfer ends with 426 and the channel finishes.
  // Returns false when no transfer was running.
  bool Abort();
  // The end of a session: finish after the transfer, or cut it short.
  void Finish(bool cut_short);

  // Reports errors that escape the worker (writing its closing reply).
  std::function<void(const std::exception&)> OnWorkerError;

 private:
  void Accept();
  void Connect();
  // Waits until socket is ready as `ready` tells, at most the data
  // connection's wait (shortened by the stall time); throws NetError when
  // the time is up (timed_out), at an ABOR (ECANCELED) or when the session
  // ends (ENOTCONN).
  void AwaitDataSocket(const Socket& socket, bool (Socket::*ready)(int) const, const char* timed_out);
  void StartTls();
  void CloseData();
  std::size_t BufferSize() const;
  void Run();
  void Transfer();
  void SendStream();
  void ReceiveStream();
  // Keeps what arrived and what KeepSize asks for, but drops the padding
  // that ALLO added beyond them.
  void TrimUpload();
  void SendListing();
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

  mutable std::mutex state_lock_;  // state_, end_after_transfer_, replies while running, data_ shutdown and closing
  State state_ = State::Idle;
  bool end_after_transfer_ = false;
  std::thread worker_;
};

}  // namespace ftp
