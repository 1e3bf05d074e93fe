/*
 * Turns a Range header into one of three answers: the whole file, one part, or unsatisfiable. Text
 * that does not parse travels up as nullopt and ends as Whole, while a length of 0 ends as
 * Unsatisfiable, so the two results must stay distinct.
 */
#include "web/byte_range.h"

#include <algorithm>
#include <charconv>

namespace web {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Digits only, no sign; nothing when empty or too large.
std::optional<int64_t> Number(std::string_view text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// One "first-last", "first-" or "-suffix"; nothing when it does not parse.
// An unsatisfiable one gives a length of 0.
std::optional<ByteRange> OneRange(std::string_view text, int64_t size) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view from = Trimmed(text.substr(0, dash)), to = Trimmed(text.substr(dash + 1));
  if (from.empty()) {
    const std::optional<int64_t> suffix = Number(to);
    if (!suffix) return std::nullopt;
    // With size 1000, "-200" gives first 800 and length 200, and "-5000" is cut to the whole file.
    // "-0" gives length 0.
    const int64_t length = std::min(*suffix, size);
    return ByteRange{size - length, length};
  }
  const std::optional<int64_t> first = Number(from);
  // An open end borrows first as last, so the order check below passes.
  const std::optional<int64_t> last = to.empty() ? first : Number(to);
  if (!first || !last || *last < *first) return std::nullopt;
  if (*first >= size) return ByteRange{*first, 0};
  if (to.empty()) return ByteRange{*first, size - *first};
  // last is inclusive: with size 1000, "900-2000" is cut to 999, giving length 100. Cutting before
  // adding 1 also keeps a huge last from overflowing.
  return ByteRange{*first, std::min(*last, size - 1) - *first + 1};
}

}  // namespace

RangeAnswer AnswerRange(std::optional<std::string_view> header, int64_t size) {
  if (!header) return {};
  std::string_view value = Trimmed(*header);
  if (!value.starts_with("bytes=")) return {};
  value.remove_prefix(6);
  if (value.find(',') != std::string_view::npos) return {};
  const std::optional<ByteRange> range = OneRange(Trimmed(value), size);
  if (!range) return {};
  if (range->length == 0) return {RangeAnswer::Unsatisfiable, {}};
  return {RangeAnswer::Part, *range};
}

}  // namespace web
