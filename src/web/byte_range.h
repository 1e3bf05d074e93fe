#pragma once
// The Range header of a download (RFC 9110, bytes only).
#include <cstdint>
#include <optional>
#include <string_view>

namespace web {

struct ByteRange {
  int64_t first = 0;
  int64_t length = 0;
};

struct RangeAnswer {
  enum Kind {
    Whole,          // no usable range: the whole file, 200
    Part,           // one range: 206
    Unsatisfiable,  // 416
  } kind = Whole;
  ByteRange range;
};

// What to send of a file of size bytes for the header's value (nothing: no
// header). A header that does not parse is ignored, as the RFC asks. A list
// of several ranges is answered with the whole file, once: a list that asks
// for the file many times over costs no more than one download.
RangeAnswer AnswerRange(std::optional<std::string_view> header, int64_t size);

}  // namespace web
