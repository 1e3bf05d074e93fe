#include "platform/utf8.h"

namespace platform {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the sequence a lead byte opens and the payload bits it carries;
// 0 for bytes that cannot open one.
std::size_t SequenceLength(unsigned char lead, char32_t& bits) {
  if (lead < 0x80) { bits = lead; return 1; }
  if (lead >= 0xC2 && lead <= 0xDF) { bits = lead & 0x1F; return 2; }
  if (lead >= 0xE0 && lead <= 0xEF) { bits = lead & 0x0F; return 3; }
  if (lead >= 0xF0 && lead <= 0xF4) { bits = lead & 0x07; return 4; }
  return 0;
}

bool IsValidScalar(char32_t cp, std::size_t length) {
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  return cp >= kMinimum[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  auto lead = static_cast<unsigned char>(text[pos]);
  char32_t cp = 0;
  std::size_t length = SequenceLength(lead, cp);
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return kRawByteBase + lead;
  }
  for (std::size_t i = 1; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(c)) { ++pos; return kRawByteBase + lead; }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (!IsValidScalar(cp, length)) { ++pos; return kRawByteBase + lead; }
  pos += length;
  return cp;
}

std::string CutToBytes(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  // Walk whole characters so that a stray byte is cut like any other one.
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    NextCodePoint(text, pos);
    if (pos > max_bytes) break;
    end = pos;
  }
  return std::string(text.substr(0, end));
}

}  // namespace platform
