// The record of one share in the shares file: flags, the date added, then
// name and path each ended by a zero byte. Numbers are little-endian on
// every host.
#include <optional>

#include "shares/virtual_dir_item.h"

namespace shares {

namespace {

void PutNumber(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

template <typename T>
bool TakeNumber(std::string_view& in, T& value) {
  if (in.size() < sizeof(T)) return false;
  value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    value = static_cast<T>(value | static_cast<T>(static_cast<unsigned char>(in[i])) << (8 * i));
  in.remove_prefix(sizeof(T));
  return true;
}

// A text ended by a zero byte within its first VD_MAX_TEXT + 1 bytes. A field
// without one cannot have been written by this program, so the record is
// taken as damaged rather than read on out of step.
std::optional<std::string> TakeText(std::string_view& in) {
  std::size_t end = in.substr(0, VD_MAX_TEXT + 1).find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  std::string text(in.substr(0, end));
  in.remove_prefix(end + 1);
  return text;
}

bool TakeTime(std::string_view& in, SystemTime& t) {
  return TakeNumber(in, t.Year) && TakeNumber(in, t.Month) && TakeNumber(in, t.DayOfWeek) &&
         TakeNumber(in, t.Day) && TakeNumber(in, t.Hour) && TakeNumber(in, t.Minute) &&
         TakeNumber(in, t.Second) && TakeNumber(in, t.Milliseconds);
}

}  // namespace

bool VirtualDIRItem::Read(std::string_view& in) {
  std::string_view rest = in;
  VirtualDIRItem item;
  if (!TakeNumber(rest, item.flags) || !TakeTime(rest, item.added)) return false;
  std::optional<std::string> name = TakeText(rest);
  std::optional<std::string> path = name ? TakeText(rest) : std::nullopt;
  if (!path) return false;
  item.name = std::move(*name);
  item.path = std::move(*path);
  *this = std::move(item);
  in = rest;
  return true;
}

void VirtualDIRItem::Write(std::string& out) const {
  PutNumber(out, flags, 4);
  for (uint16_t field : {added.Year, added.Month, added.DayOfWeek, added.Day, added.Hour, added.Minute,
                         added.Second, added.Milliseconds})
    PutNumber(out, field, 2);
  out.append(name).push_back('\0');
  out.append(path).push_back('\0');
}

}  // namespace shares
