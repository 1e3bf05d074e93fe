#pragma once
// An FTP reply: a numeric code and a text of one or more lines.
#include <string>
#include <vector>

namespace ftp {

class TRFCReply {
 public:
  TRFCReply() = default;
  TRFCReply(int code, const std::string& text) : Code(code) { SetText(text); }

  int Code = 0;  // below 1: no code
  std::vector<std::string> Text;

  // Splits at every CR, LF or CR LF.
  void SetText(const std::string& text);
  void SetReply(int code, const std::string& text) {
    Code = code;
    SetText(text);
  }
  void Clear() {
    Code = 0;
    Text.clear();
  }
  bool Exists() const { return Code >= 1 || !Text.empty(); }
  // The wire form: "code-line" ... "code line", bare "code", or bare lines.
  std::string Format() const;
};

// A name holding CR or LF would break a reply or a listing into two lines;
// such bytes go out as NUL (RFC 2640).
std::string OneLine(std::string text);
// The same in place, from position from on.
void BreaksToNul(std::string& text, std::size_t from);

// Fills the one "%s" of a reply text.
std::string Fill(const char* format, const std::string& value);

}  // namespace ftp
