#include "ftp/server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <system_error>

#include "ftp/errors.h"
#include "ftp/list_items.h"
#include "ftp/reply_codes.h"
#include "ftp/session.h"

namespace ftp {

struct TFTPServer::Listener {
  TBinding binding;
  Socket socket;
  std::atomic<bool> stop{false};
  std::thread thread;
};

namespace {
constexpr int kAcceptPollMs = 100;
// Out of descriptors, accept leaves the client queued, so the listener would
// wake at once again and spin; it waits this long for sessions to end.
constexpr int kAcceptBackoffMs = 100;

bool OutOfDescriptors(const NetError& e) {
  const int n = e.ErrorNumber();
  return n == EMFILE || n == ENFILE || n == ENOBUFS || n == ENOMEM;
}
}  // namespace

TServerEvents& NoServerEvents() {
  static TServerEvents none;
  return none;
}

TFTPServer::TFTPServer()
    : Greeting(kServiceReady, text::kGreeting),
      ReplyUnknownCommand(kSyntaxError, text::kUnknownCommand) {}

TFTPServer::~TFTPServer() {
  try {
    SetActive(false);
  } catch (const std::exception&) {
    // Sessions outlived the wait; below we wait for them without a limit,
    // since their threads still use this object.
  }
  std::unique_lock lock(sessions_lock_);
  for (auto& s : sessions_) s->Connection().Close();
  sessions_changed_.wait(lock, [this] { return sessions_.empty(); });
  lock.unlock();
  JoinFinishedSessions();
}

void TFTPServer::SetEmulateSystem(TFTPSystems system) {
  emulate_system_ = system;
  if (SystemType == "Windows 9x/NT." || SystemType == "UNIX type: L8.") {
    if (system == TFTPSystems::ftpsDOS) SystemType = "Windows 9x/NT.";
    if (system == TFTPSystems::ftpsUNIX || system == TFTPSystems::ftpsVAX) SystemType = "UNIX type: L8.";
  }
}

void TFTPServer::SetActive(bool active) {
  if (active == active_) return;
  if (active)
    Activate();
  else
    Deactivate();
}

void TFTPServer::Activate() {
  // A peer that goes away mid-send must fail that send, not kill the process
  // (sendfile has no MSG_NOSIGNAL).
  std::signal(SIGPIPE, SIG_IGN);
  if (!built_ins_added_) {
    AddBuiltInHandlers();
    built_ins_added_ = true;
  }
  if (Bindings.empty()) Bindings.push_back({"", DefaultPort});

  std::vector<std::unique_ptr<Listener>> bound;
  for (auto& binding : Bindings) {
    auto listener = std::make_unique<Listener>();
    listener->socket = Socket::CreateTcp(binding.IP);
    binding.Port = listener->socket.Bind(binding.IP, binding.Port);  // on failure `bound` closes the rest
    listener->binding = binding;
    bound.push_back(std::move(listener));
  }
  for (auto& listener : bound) {
    listener->socket.Listen(ListenQueue);
    listener->socket.SetNonBlocking();  // AcceptPending stops when the queue is empty
  }
  for (auto& listener : bound) {
    Listener* l = listener.get();
    l->thread = std::thread([this, l] { ListenLoop(*l); });
  }
  listeners_ = std::move(bound);
  external_address_.Set(PassiveExternalAddress);
  active_ = true;
}

std::vector<std::string> TFTPServer::ListeningAddresses() const {
  std::vector<std::string> addresses;
  for (const auto& listener : listeners_) {
    const std::vector<std::string> served = listener->socket.ServedAddresses();
    addresses.insert(addresses.end(), served.begin(), served.end());
  }
  return addresses;
}

void TFTPServer::Deactivate() {
  for (auto& l : listeners_) l->stop = true;
  for (auto& l : listeners_) {
    if (l->thread.joinable()) l->thread.join();
    l->socket.Close();
  }
  listeners_.clear();
  external_address_.Set("");

  std::unique_lock lock(sessions_lock_);
  const std::list<std::shared_ptr<TFTPServerThread>> running = sessions_;
  lock.unlock();
  for (auto& s : running) s->Interrupt();  // outside the lock: TLS says goodbye over the network
  lock.lock();
  // A deadline, not a count of wake-ups: every session that ends wakes this wait.
  const bool remaining = !sessions_changed_.wait_for(lock, std::chrono::milliseconds(TerminateWaitTime),
                                                     [this] { return sessions_.empty(); });
  lock.unlock();
  JoinFinishedSessions();
  if (remaining) throw std::runtime_error(text::kTerminateTimeout);
  active_ = false;
}

void TFTPServer::ListenLoop(Listener& listener) {
  while (!listener.stop) {
    JoinFinishedSessions();
    try {
      if (listener.socket.WaitReadable(kAcceptPollMs)) AcceptPending(listener);
    } catch (const NetError& e) {
      Events->ListenFailed(e);
      if (OutOfDescriptors(e)) std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptBackoffMs));
    } catch (const std::exception& e) {
      Events->ListenFailed(e);
    }
  }
}

// Takes every connection waiting in the queue, so that a crowd of clients
// connecting at once is served in one wake.
void TFTPServer::AcceptPending(Listener& listener) {
  while (!listener.stop) {
    Socket client = listener.socket.TryAccept();
    if (!client.IsValid()) return;
    Accept(std::move(client));
  }
}

void TFTPServer::Accept(Socket client) {
  std::shared_ptr<TFTPServerThread> session;
  try {
    session = std::make_shared<TFTPServerThread>(*this, std::make_unique<TControlConnection>(std::move(client)));
  } catch (const NetError&) {
    return;  // the client left before it could be greeted
  }
  if (const char* refusal = RefusedAtConnect(session->Connection().Peer().address)) {
    try {
      session->Connection().WriteReply(TRFCReply(kServiceNotAvailable, refusal));
    } catch (const NetError&) {
    }
    session->Connection().Close();
    return;
  }
  {
    std::lock_guard lock(sessions_lock_);
    if (!OverLimits(*session)) {
      sessions_.push_back(session);
      try {
        session->Start();
        return;
      } catch (const std::system_error&) {
        // No thread to be had: this one client is refused, everyone else served.
        sessions_.pop_back();
        session->Connection().Close();
        return;
      }
    }
  }
  // Over the limits: told why outside the lock, which no network write may hold.
  try {
    session->Connection().WriteReply(MaxConnectionReply);
  } catch (const NetError&) {
  }
  session->Connection().Close();
}

const char* TFTPServer::RefusedAtConnect(const std::string& address) {
  if (!Access) return nullptr;
  if (!Access->AddressAllowed(address)) {
    Events->AddressRefused(address);
    return text::kAddressNotAllowed;
  }
  // Bans keep out password guessers; without a password there is nothing to guess.
  const bool banned = PasswordNeed() != TPasswordNeed::Never && LoginGuard.Banned(address);
  return banned ? text::kAddressBanned : nullptr;
}

bool TFTPServer::OverLimits(const TFTPServerThread& session) const {
  if (MaxConnections > 0 && sessions_.size() >= static_cast<std::size_t>(MaxConnections)) return true;
  if (MaxConnectionsPerAddress <= 0) return false;
  const std::string& address = session.Connection().Peer().address;
  const auto same = std::count_if(sessions_.begin(), sessions_.end(),
                                  [&](const auto& s) { return s->Connection().Peer().address == address; });
  return same >= MaxConnectionsPerAddress;
}

void TFTPServer::SessionEnded(TFTPServerThread* session) {
  std::lock_guard lock(sessions_lock_);
  for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
    if (it->get() == session) {
      finished_.splice(finished_.end(), sessions_, it);
      break;
    }
  }
  sessions_changed_.notify_all();
}

void TFTPServer::JoinFinishedSessions() {
  std::list<std::shared_ptr<TFTPServerThread>> done;
  {
    std::lock_guard lock(sessions_lock_);
    done.swap(finished_);
  }
  done.clear();  // each session joins its thread as it is destroyed
}

void TFTPServer::SetTls(TTlsSettings settings) {
  std::lock_guard lock(tls_lock_);
  tls_ = std::move(settings);
}

TTlsSettings TFTPServer::Tls() const {
  std::lock_guard lock(tls_lock_);
  return tls_;
}

ListStyle TFTPServer::ListStyleFor() const {
  switch (emulate_system_) {
    case TFTPSystems::ftpsDOS: return ListStyle::DOS;
    case TFTPSystems::ftpsVAX: return ListStyle::VAX;
    case TFTPSystems::ftpsOther: return ListStyle::Raw;
    case TFTPSystems::ftpsUNIX: break;
  }
  return ListStyle::UNIX;
}

bool TFTPServer::Disconnect(uint64_t sessionId) {
  std::shared_ptr<TFTPServerThread> session;
  {
    std::lock_guard lock(sessions_lock_);
    for (auto& s : sessions_)
      if (s->Id == sessionId) session = s;
  }
  if (session) session->Interrupt();  // outside the lock: TLS says goodbye over the network
  return session != nullptr;
}

std::size_t TFTPServer::SessionCount() const {
  std::lock_guard lock(sessions_lock_);
  return sessions_.size();
}

}  // namespace ftp
