// Local names to the form clients see and back.
#include "platform/wire_names.h"

#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::NameFromWire;
using platform::NameToWire;

TEST(WireNames, EveryLocalNameHasOneUtf8FormThatMapsBack) {
  struct Case {
    std::string local, wire;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"caf\xC3\xA9 \xE2\x82\xAC" ".txt", "caf\xC3\xA9 \xE2\x82\xAC" ".txt"},         // valid UTF-8 stays
      {"caf\xE9" ".txt", "caf\xEF\x9F\xA9" ".txt"},                                     // Latin-1 é: U+F7E9
      {"\xFF\x80", "\xEF\x9F\xBF\xEF\x9E\x80"},                                   // U+F7FF, U+F780
      {"cut\xC3", "cut\xEF\x9F\x83"},                                             // a sequence cut short
      {"\xEF\x9E\x80", "\xEF\x9F\xAF\xEF\x9E\x9E\xEF\x9E\x80"},                   // a real U+F780 is escaped too
      {"\xEF\x9E\xBF" "-near", "\xEF\x9F\xAF\xEF\x9E\x9E\xEF\x9E\xBF" "-near"},
      {"\xEF\x9D\xBF", "\xEF\x9D\xBF"},                                           // U+F77F lies outside the stretch
  };
  for (const auto& k : cases) {
    EXPECT_EQ(NameToWire(k.local), k.wire) << k.local;
    EXPECT_EQ(NameFromWire(k.wire), k.local) << k.local;
  }
}

TEST(WireNames, EveryByteRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string wire = NameToWire(all);
  EXPECT_EQ(NameFromWire(wire), all);
  std::size_t pos = 0;
  while (pos < wire.size()) EXPECT_LT(platform::NextCodePoint(wire, pos), platform::kRawByteBase);  // valid UTF-8
}

}  // namespace
