#include "ui/text_cut.h"

namespace ui {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string CutToBytes(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::size_t cut = max_bytes;
  // Step back over continuation bytes to the start of the character that the
  // budget would split, but never further than a UTF-8 sequence can reach.
  for (std::size_t back = 0; back < 3 && cut > 0 && IsContinuation(text[cut]); ++back) --cut;
  if (IsContinuation(text[cut])) cut = max_bytes;
  return std::string(text.substr(0, cut));
}

}  // namespace ui
