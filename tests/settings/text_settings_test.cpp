// The text settings file: its keys, and defaults for whatever is missing or
// not a number in range.
#include "settings/text_settings.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

TEST(TextSettings, ReadsKeysAndFallsBackToDefaults) {
  const settings::TextSettings defaults;
  EXPECT_EQ(defaults.IdleTimeout, 900);
  EXPECT_EQ(defaults.DataStallTimeout, 300);
  EXPECT_EQ(defaults.MaxConnectionsPerAddress, 0);
  EXPECT_EQ(defaults.LogMaxSize, 10 << 20);
  struct Case {
    std::string content;
    int idle, stall, per_address;
    int64_t log_size;
  } cases[] = {
      {"", 900, 300, 0, 10 << 20},
      {"[limits]\nidletimeout = 60\nDataStallTimeout=5\nMaxConnectionsPerAddress=3\n[Log]\nMaxSize=0\n", 60, 5, 3, 0},
      {"[Limits]\nIdleTimeout=-1\nDataStallTimeout=5s\nMaxConnectionsPerAddress=\n[Log]\nMaxSize=99999999999999999999\n",
       900, 300, 0, 10 << 20},
      {"[Limits]\nIdleTimeout=2147484\nDataStallTimeout=2147483\n", 900, 2147483, 0, 10 << 20},
      {"IdleTimeout=1\n[Other]\nIdleTimeout=2\n", 900, 300, 0, 10 << 20},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    dir.Write("a.ini", c.content);
    const settings::TextSettings s = settings::ReadTextSettings((dir / "a.ini").string());
    EXPECT_EQ(s.IdleTimeout, c.idle);
    EXPECT_EQ(s.DataStallTimeout, c.stall);
    EXPECT_EQ(s.MaxConnectionsPerAddress, c.per_address);
    EXPECT_EQ(s.LogMaxSize, c.log_size);
  }
  EXPECT_EQ(settings::ReadTextSettings((dir / "missing.ini").string()).IdleTimeout, 900);
}

}  // namespace
