#include "ftp/data_channel.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>
#include <tuple>
#include <system_error>
#include <utility>

#include "ftp/control_connection.h"
#include "ftp/errors.h"
#include "ftp/reply_codes.h"
#include "ftp/tls_context.h"

namespace ftp {

namespace {
// sendfile copies inside the kernel, so a larger step costs no memory.
constexpr int64_t kSendFileStep = 1 << 20;
// TLS copies through user space in whole records: a larger buffer means
// fewer calls, and it costs only while a transfer runs.
constexpr std::size_t kTlsBufferSize = 256 * 1024;
constexpr int kCloseNotifyWaitMs = 1000;

// Listens on a free port of first..last (both 0: the system's ephemeral
// ports), trying them from a random one on so that sessions spread over the
// range. Never port 0: the kernel's own search for a free port slows down
// with every finished transfer left in TIME_WAIT, while a chosen port is
// taken at once beside them.
uint16_t ListenInRange(Socket& socket, const std::string& address, uint16_t first, uint16_t last, int queue) {
  // Read once: not a file read on every PASV.
  static const std::pair<uint16_t, uint16_t> ephemeral = SystemEphemeralPorts();
  if (first == 0) std::tie(first, last) = ephemeral;
  thread_local std::minstd_rand draw(std::random_device{}());
  const unsigned count = last - first + 1u;
  const unsigned start = draw() % count;
  for (unsigned i = 0; i < count; ++i) {
    const auto port = static_cast<uint16_t>(first + (start + i) % count);
    try {
      socket.Bind(address, port);
      socket.Listen(queue);  // in the same step: a bound port is taken only once it listens
      return port;
    } catch (const NetError& e) {
      if (e.ErrorNumber() != EADDRINUSE) throw;
      socket = Socket::CreateTcp(address);  // a bound socket cannot be bound again
    }
  }
  ThrowNetError("bind", EADDRINUSE);
}

}  // namespace

TDataChannelThread::TDataChannelThread(TControlConnection& control, std::string host, uint16_t port,
                                       int connect_timeout_ms)
    : control_(control), passive_(false), host_(std::move(host)), port_(port), accept_timeout_ms_(connect_timeout_ms) {}

TDataChannelThread::TDataChannelThread(TControlConnection& control, const std::string& address,
                                       uint16_t first_port, uint16_t last_port, std::string allowed_peer,
                                       int accept_timeout_ms, int listen_queue)
    : control_(control), passive_(true), host_(std::move(allowed_peer)), accept_timeout_ms_(accept_timeout_ms) {
  listener_ = Socket::CreateTcp(address);
  port_ = ListenInRange(listener_, address, first_port, last_port, listen_queue);
}

void TDataChannelThread::SetPayload(std::unique_ptr<TStream> stream, std::function<void(TStream&)> once_connected) {
  stream_ = std::move(stream);
  once_connected_ = std::move(once_connected);
  listing_.clear();
}

void TDataChannelThread::SetPayload(std::string listing) {
  stream_.reset();
  once_connected_ = nullptr;
  listing_ = std::move(listing);
}

void TDataChannelThread::OpenDataConnection(const TControlServer& serve) {
  try {
    if (passive_)
      Accept(serve);
    else
      Connect(serve);
    data_->SetWakeFd(WakeFd);
    if (Protection.Context) StartTls(serve);
    if (StallTimeout > 0) data_->SetStallTimeout(StallTimeout);
  } catch (const std::exception& e) {
    stream_.reset();
    once_connected_ = nullptr;
    listing_.clear();
    CloseData();
    if (dynamic_cast<const TlsError*>(&e))
      control_.WriteReply(TRFCReply(kCantOpenDataConnection, e.what()));
    else if (const auto* net = dynamic_cast<const NetError*>(&e); net && net->ErrorNumber() == ECANCELED)
      control_.WriteReply(TRFCReply(kTransferAborted, text::kConnectionClosedAbnormally));  // ABOR follows
    else
      control_.WriteReply(FailureReply);
    throw;
  }
}

void TDataChannelThread::Connect(const TControlServer& serve) {
  Socket socket = Socket::CreateTcp(host_);
  socket.BeginConnect(host_, port_);
  // A client that never answers holds the session no longer than a passive wait would.
  if (!AwaitDataSocket(socket.Fd(), POLLOUT, serve, ConnectionDeadline()))
    throw NetError("Timed out connecting to the client.", ETIMEDOUT);
  socket.FinishConnect();
  data_ = std::make_unique<Transport>(std::move(socket));
}

void TDataChannelThread::StartTls(const TControlServer& serve) {
  // Clients resume with the control connection's tickets; more of them on a
  // data connection would lie unread when the client closes after an
  // upload, and its system would then reset the connection before the
  // last bytes are read here.
  data_->BeginTls(*Protection.Context, Protection.SessionContext, Transport::Tickets::None);
  const auto deadline = Clock::now() + std::chrono::milliseconds(Protection.HandshakeTimeout);
  while (!data_->ContinueHandshake()) {
    if (!AwaitDataSocket(data_->Fd(), data_->Awaited(POLLIN), serve, deadline))
      throw TlsError("TLS handshake timed out.");
  }
  if (Protection.RequireSessionReuse && !data_->SessionReused()) {
    data_->CloseNotify(kCloseNotifyWaitMs);  // the client reads a clean end, then the 425
    throw TlsError(text::kTlsSessionNotReused);
  }
}

void TDataChannelThread::CloseData() { data_.reset(); }

void TDataChannelThread::Accept(const TControlServer& serve) {
  if (!listener_.IsValid()) throw NetError("The passive data connection was already used.", ENOTCONN);
  const auto deadline = ConnectionDeadline();
  for (;;) {
    if (!AwaitDataSocket(listener_.Fd(), POLLIN, serve, deadline))
      throw NetError("Timed out waiting for the data connection.", ETIMEDOUT);
    Socket client = listener_.Accept();
    if (client.Peer().address != host_) continue;  // only the control connection's peer may connect
    data_ = std::make_unique<Transport>(std::move(client));
    listener_.Close();  // a passive channel serves one connection in its life
    return;
  }
}

TDataChannelThread::Clock::time_point TDataChannelThread::ConnectionDeadline() const {
  // A client that never connects holds the session no longer than a stalled transfer would.
  const int wait_ms = StallTimeout > 0 ? std::min(accept_timeout_ms_, StallTimeout) : accept_timeout_ms_;
  return Clock::now() + std::chrono::milliseconds(wait_ms);
}

bool TDataChannelThread::AwaitDataSocket(int fd, short events, const TControlServer& serve, Clock::time_point deadline) {
  // The first look does not wait: lines that came with the command are served at once.
  for (bool first = true;; first = false) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fds[3] = {{fd, events, 0}, {WakeFd, POLLIN, 0}, {ControlFd(), POLLIN, 0}};
    if (::poll(fds, 3, first ? 0 : static_cast<int>(left)) < 0 && errno != EINTR) ThrowNetError("poll", errno);
    if (fds[1].revents != 0) throw NetError("The session ends.", ECANCELED);
    // A connection that has come goes first: its transfer then ends as ABOR says.
    if (fds[0].revents != 0) return true;
    if ((first || fds[2].revents != 0) && serve())
      throw NetError("Aborted while waiting for the data connection.", ECANCELED);
  }
}

namespace {
// A full disk or a size limit gets its own reply; a client may then retry
// elsewhere instead of taking it for a broken connection.
TRFCReply StorageReply(const std::error_code& error) {
  if (error == std::errc::no_space_on_device) return {kInsufficientStorage, text::kInsufficientStorage};
  if (error == std::errc::file_too_large || error.value() == EDQUOT) return {kExceededStorage, text::kExceededStorage};
  return {};
}
}  // namespace

void TDataChannelThread::Transfer(const TControlServer& serve) {
  state_ = State::Running;
  moved_ = 0;
  bool ok = true;
  TRFCReply storage;
  try {
    Move(serve);
  } catch (const std::system_error& e) {
    ok = false;
    storage = StorageReply(e.code());
  } catch (const std::exception&) {
    ok = false;
  }
  EndTransfer(ok, storage);
}

void TDataChannelThread::Move(const TControlServer& serve) {
  if (auto prepare = std::exchange(once_connected_, nullptr); prepare && stream_) prepare(*stream_);
  if (stream_ && Direction == TDirection::Receive)
    ReceiveStream(serve);
  else if (stream_ && stream_->Handle() >= 0 && data_->CanSendFile())
    SendStream(serve);
  else
    SendBuffered(serve);
}

int TDataChannelThread::ControlFd() const { return control_.Connected() ? control_.Fd() : -1; }

void TDataChannelThread::EndNow() {
  SuccessReply = FailureReply = TRFCReply(kTransferAborted, text::kConnectionClosedAbnormally);
  end_after_transfer_ = true;
  aborted_ = true;
  throw NetError("Aborted.", ECANCELED);
}

void TDataChannelThread::Pump(const std::function<bool()>& step, bool send, const TControlServer& serve) {
  if (serve()) EndNow();  // lines that came with the command
  const short natural = send ? POLLOUT : POLLIN;
  auto last_move = Clock::now();
  for (;;) {
    int wait = -1;
    if (StallTimeout > 0) {
      const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_move).count();
      if (quiet >= StallTimeout) ThrowNetError("transfer", EAGAIN);
      wait = static_cast<int>(StallTimeout - quiet);
    }
    // Bytes TLS has read already never show on the socket: a receive goes on without waiting.
    const bool buffered = !send && data_->Buffered();
    pollfd fds[3] = {{WakeFd, POLLIN, 0}, {ControlFd(), POLLIN, 0}, {data_->Fd(), data_->Awaited(natural), 0}};
    if (::poll(fds, 3, buffered ? 0 : wait) < 0 && errno != EINTR) ThrowNetError("poll", errno);
    if (fds[0].revents != 0) throw NetError("The session ends.", ECANCELED);
    if (fds[1].revents != 0 && serve()) EndNow();
    if (!buffered && fds[2].revents == 0) continue;
    const int64_t before = moved_;
    if (!step()) return;
    if (moved_ != before) last_move = Clock::now();
  }
}

std::size_t TDataChannelThread::BufferSize() const {
  return data_->CanSendFile() ? kSocketBufferSize : kTlsBufferSize;
}

void TDataChannelThread::SendStream(const TControlServer& serve) {
  const int fd = stream_->Handle();
  int64_t position = stream_->Position();
  const int64_t end = stream_->Size();
  // Full segments let the receiver take the bytes in fewer, larger pieces
  // (a 1 GiB download over loopback up to a sixth faster); a file sent in one
  // step would gain nothing for the two more calls.
  const bool whole_segments = end - position > kSendFileStep;
  if (whole_segments) data_->SetFullSegmentsOnly(true);
  Pump(
      [&] {
        if (position >= end) return false;
        const std::optional<std::size_t> n =
            data_->SendFile(fd, &position, static_cast<std::size_t>(std::min(end - position, kSendFileStep)));
        if (!n) return true;  // no room yet
        if (*n == 0) throw std::runtime_error(text::kFileShrank);  // the client was promised `end` bytes
        moved_ += static_cast<int64_t>(*n);
        stream_->SetPosition(position);  // so that whoever watches the stream sees the progress
        return position < end;
      },
      true, serve);
  if (whole_segments) data_->SetFullSegmentsOnly(false);  // the last piece leaves now, not at the close
}

// A listing, or a stream without a descriptor (or over TLS without the kernel's help).
void TDataChannelThread::SendBuffered(const TControlServer& serve) {
  std::vector<char> buffer;
  std::size_t at = 0, filled = 0;
  if (!stream_) {
    buffer.assign(listing_.begin(), listing_.end());
    filled = buffer.size();
  } else {
    buffer.resize(BufferSize());
  }
  Pump(
      [&] {
        if (at == filled) {
          if (!stream_) return false;
          filled = stream_->Read(buffer.data(), buffer.size());
          at = 0;
          if (filled == 0) return false;
        }
        // TLS sends a record a call: the step goes on while there is room.
        while (at < filled) {
          const std::size_t n = data_->SendSome(buffer.data() + at, filled - at);
          if (n == 0) break;
          at += n;
          moved_ += static_cast<int64_t>(n);
        }
        return true;
      },
      true, serve);
}

void TDataChannelThread::ReceiveStream(const TControlServer& serve) {
  const int fd = stream_->Handle();
  if (fd >= 0 && data_->CanSplice()) {
    // Into a file: spliced through a pipe, the bytes skip the copy to user space.
    SplicePipe pipe;
    int64_t position = stream_->Position();
    Pump(
        [&] {
          const std::size_t n = data_->SpliceToFile(pipe, fd, &position, pipe.Capacity());
          moved_ += static_cast<int64_t>(n);
          stream_->SetPosition(position);
          return n > 0;
        },
        false, serve);
  } else {
    std::vector<char> buffer(BufferSize());
    Pump(
        [&] {
          // TLS gives a record a call: the buffer fills with what has come, then goes to the file at once.
          std::size_t filled = 0;
          std::optional<std::size_t> n;
          while (filled < buffer.size() && (n = data_->ReceiveSome(buffer.data() + filled, buffer.size() - filled)) &&
                 *n > 0)
            filled += *n;
          stream_->Write(buffer.data(), filled);
          moved_ += static_cast<int64_t>(filled);
          return n != 0u;  // the client has ended the upload
        },
        false, serve);
  }
  TrimUpload();
}

void TDataChannelThread::TrimUpload() {
  const int64_t keep = std::max(stream_->Position(), keep_size_);
  if (stream_->Size() > keep) stream_->SetSize(keep);
}

void TDataChannelThread::EndTransfer(bool ok, const TRFCReply& storage_failure) {
  if (!ok && stream_ && Direction == TDirection::Receive) {
    try {
      TrimUpload();
    } catch (const std::exception&) {
    }
  }
  stream_.reset();  // closes the file before the client hears 226
  listing_.clear();

  if (ok && data_) data_->CloseNotify(kCloseNotifyWaitMs);
  data_.reset();
  state_ = end_after_transfer_ ? State::Finished : State::Idle;
  if (control_.Connected())
    control_.WriteReply(ok ? SuccessReply : storage_failure.Exists() ? storage_failure : FailureReply);
}

}  // namespace ftp
