#pragma once
// A raw FTP client for tests: sends exact bytes, reads whole replies, and can
// tell that nothing arrived or that the server closed the connection.
#include <cstdint>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_session_st SSL_SESSION;

struct FtpReply {
  int code = 0;
  std::string text;  // lines after the code, joined with "\n"
  std::string raw;   // exactly what came over the wire
};

class FtpClient {
 public:
  FtpClient() = default;
  explicit FtpClient(uint16_t port, const char* host = "127.0.0.1") { Connect(port, host); }
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  void Connect(uint16_t port, const char* host = "127.0.0.1", const char* from = nullptr);
  void SendRaw(const std::string& bytes);
  void Send(const std::string& line) { SendRaw(line + "\r\n"); }
  // One whole reply (multi-line included); fails the test on time-out.
  FtpReply Read(int timeout_ms = 5000);
  FtpReply Command(const std::string& line) {
    Send(line);
    return Read();
  }
  // One CRLF-terminated line, without the CRLF.
  std::string ReadLine(int timeout_ms = 5000);
  // True if no byte arrives within timeout_ms.
  bool Silent(int timeout_ms = 300);
  // True if the server closes the connection within timeout_ms (unread bytes are dropped).
  bool ClosedBy(int timeout_ms = 5000);
  void Login(const std::string& user = "bob", const std::string& password = "secret");
  // Sends PASV and opens the data connection it names. A small receive
  // window makes a download that is not read stay running.
  int Passive(bool small_window = false);
  void Close();
  int Fd() const { return fd_; }

  // Sends AUTH TLS, expects 234 and runs the client side of the handshake
  // (certificates are not checked).
  void StartTls();
  // A resumable copy of the control connection's TLS session (the caller
  // frees it with SSL_SESSION_free).
  SSL_SESSION* TlsSession() const;

 private:
  bool Fill(int timeout_ms);
  int fd_ = -1;
  SSL* ssl_ = nullptr;
  std::string buffer_;
  bool eof_ = false;
};

// Opens a socket connection to host:port, optionally from a given local
// address or with a given receive buffer.
int ConnectTo(const std::string& host, uint16_t port, const char* from = nullptr, int receive_buffer = 0);
// Parses "(h1,h2,h3,h4,p1,p2)" of a 227 reply.
void ParsePasv(const std::string& text, std::string& host, uint16_t& port);
// Reads a socket until the peer closes it.
std::string ReadAll(int fd, int timeout_ms = 10000);
