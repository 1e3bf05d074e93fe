/*
 * Plays the client side of an FTP control connection over blocking sockets. Fill polls and reads
 * plain or TLS bytes into one buffer, ReadLine cuts lines from it, and Read builds replies from
 * those lines. The end of the stream is remembered until the next Connect, so later reads fail at
 * once instead of waiting. For transfers, ParsePasv and ConnectTo turn a 227 reply into a separate
 * data socket that the caller must close.
 */
#include "support/ftp_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <cstdio>
#include <stdexcept>

#include "support/tls_data.h"

namespace {

// host as a socket address of its own kind: IPv6 text or dotted IPv4.
sockaddr_storage AddressOf(const std::string& host, uint16_t port, socklen_t& length) {
  sockaddr_storage sa{};
  if (host.find(':') != std::string::npos) {
    auto& a6 = reinterpret_cast<sockaddr_in6&>(sa);
    a6.sin6_family = AF_INET6;
    a6.sin6_port = htons(port);
    inet_pton(AF_INET6, host.c_str(), &a6.sin6_addr);
    length = sizeof a6;
  } else {
    auto& a4 = reinterpret_cast<sockaddr_in&>(sa);
    a4.sin_family = AF_INET;
    a4.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &a4.sin_addr);
    length = sizeof a4;
  }
  return sa;
}

}  // namespace

int ConnectTo(const std::string& host, uint16_t port, const char* from, int receive_buffer) {
  socklen_t length = 0;
  sockaddr_storage sa = AddressOf(host, port, length);
  int fd = ::socket(sa.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  // Set before connect, because TCP settles its window scaling during the handshake; 0 keeps the
  // system's default size.
  if (receive_buffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  if (from) {
    socklen_t local_length = 0;
    // Port 0 fixes only the local address and lets the system pick the port.
    sockaddr_storage local = AddressOf(from, 0, local_length);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), local_length) != 0) throw std::runtime_error("bind");
  }
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), length) != 0) {
    ::close(fd);
    throw std::runtime_error("connect to " + host + ":" + std::to_string(port));
  }
  return fd;
}

void ParsePasv(const std::string& text, std::string& host, uint16_t& port) {
  unsigned h1, h2, h3, h4, p1, p2;
  auto open = text.find('(');
  // Scanning starts at the first parenthesis, so the wording before it does not matter; all six
  // numbers must be there.
  if (open == std::string::npos ||
      std::sscanf(text.c_str() + open, "(%u,%u,%u,%u,%u,%u)", &h1, &h2, &h3, &h4, &p1, &p2) != 6)
    throw std::runtime_error("bad 227 text: " + text);
  host = std::to_string(h1) + "." + std::to_string(h2) + "." + std::to_string(h3) + "." + std::to_string(h4);
  // The port comes as two bytes, high one first: 195,80 gives 195 * 256 + 80 = 50000.
  port = static_cast<uint16_t>(p1 * 256 + p2);
}

std::string ReadAll(int fd, int timeout_ms) {
  std::string out;
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The time-out covers each wait, not the whole transfer, so a long download passes as long as
    // bytes keep coming.
    if (::poll(&p, 1, timeout_ms) <= 0) throw std::runtime_error("data connection timed out");
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

FtpClient::~FtpClient() { Close(); }

void FtpClient::Connect(uint16_t port, const char* host, const char* from) {
  // Closing first lets one client object be used for several connections in turn.
  Close();
  fd_ = ConnectTo(host, port, from);
  // A leftover eof_ would make every Fill fail, and leftover bytes would be taken for replies on
  // the new connection.
  eof_ = false;
  buffer_.clear();
}

void FtpClient::Close() {
  // The SSL object does not own the descriptor, so both are released here. SSL_free sends no
  // close_notify; the server just sees the socket close. Resetting both fields makes a second
  // Close harmless.
  if (ssl_) SSL_free(ssl_);
  ssl_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void FtpClient::SendRaw(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // Either call may take only part of the bytes, so the loop goes on from the first unsent one.
    // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would kill the
    // test program.
    ssize_t n = ssl_ ? SSL_write(ssl_, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                     : ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("send failed");
    sent += static_cast<std::size_t>(n);
  }
}

// Returns false both on a time-out and at the end of the stream; callers that must tell them apart
// look at eof_ afterwards.
bool FtpClient::Fill(int timeout_ms) {
  if (eof_) return false;
  pollfd p{fd_, POLLIN, 0};
  // Decrypted bytes may already wait inside the SSL object, where poll on the socket cannot see
  // them. Without this check the wait could time out with data at hand.
  const bool pending = ssl_ && SSL_pending(ssl_) > 0;
  if (!pending && ::poll(&p, 1, timeout_ms) <= 0) return false;
  char buf[65536];
  ssize_t n = ssl_ ? SSL_read(ssl_, buf, sizeof buf) : ::recv(fd_, buf, sizeof buf, 0);
  if (n <= 0) {
    eof_ = true;
    return false;
  }
  buffer_.append(buf, static_cast<std::size_t>(n));
  return true;
}

std::string FtpClient::ReadLine(int timeout_ms) {
  for (;;) {
    auto end = buffer_.find("\r\n");
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 2);
      return line;
    }
    if (!Fill(timeout_ms)) {
      ADD_FAILURE() << "no complete line; have: " << buffer_;
      throw std::runtime_error("timed out waiting for a line");
    }
  }
}

FtpReply FtpClient::Read(int timeout_ms) {
  FtpReply reply;
  std::string first = ReadLine(timeout_ms);
  reply.raw = first + "\r\n";
  reply.code = std::atoi(first.substr(0, 3).c_str());
  reply.text = first.size() > 4 ? first.substr(4) : "";
  // A hyphen after the code opens a multi-line reply, which runs until a line with the same code
  // and a space. After "211-Features", the line "211 End" closes it and adds "End" to the text,
  // while the lines between are kept whole.
  if (first.size() > 3 && first[3] == '-') {
    const std::string last_prefix = first.substr(0, 3) + " ";
    for (;;) {
      std::string line = ReadLine(timeout_ms);
      reply.raw += line + "\r\n";
      bool last = line.compare(0, 4, last_prefix) == 0;
      reply.text += "\n" + (last ? line.substr(4) : line);
      if (last) break;
    }
  }
  return reply;
}

bool FtpClient::Silent(int timeout_ms) {
  if (!buffer_.empty()) return false;
  // A closed connection does not count as silence: Fill fails there too, so eof_ has to be checked
  // after it.
  return !Fill(timeout_ms) && !eof_;
}

bool FtpClient::ClosedBy(int timeout_ms) {
  while (!eof_) {
    // A failed Fill without eof_ is a time-out; data that arrives merely keeps the loop going
    // towards the close.
    if (!Fill(timeout_ms) && !eof_) return false;
  }
  return true;
}

void FtpClient::Login(const std::string& user, const std::string& password) {
  ASSERT_EQ(Command("USER " + user).code, 331);
  ASSERT_EQ(Command("PASS " + password).code, 230);
}

int FtpClient::Passive(bool small_window) {
  FtpReply reply = Command("PASV");
  // ASSERT_EQ returns without a value, which a function returning int cannot do, so the check is
  // an EXPECT and the parser throws if the text holds no address.
  EXPECT_EQ(reply.code, 227);
  std::string host;
  uint16_t port;
  ParsePasv(reply.text, host, port);
  return ConnectTo(host, port, nullptr, small_window ? 4096 : 0);
}

void FtpClient::StartTls() {
  FtpReply reply = Command("AUTH TLS");
  ASSERT_EQ(reply.code, 234) << reply.raw;
  ssl_ = ClientHandshake(fd_, nullptr);
  ASSERT_NE(ssl_, nullptr);
}

// SSL_get1_session takes a reference of its own, so the session stays usable after this connection
// is closed.
SSL_SESSION* FtpClient::TlsSession() const { return ssl_ ? SSL_get1_session(ssl_) : nullptr; }
