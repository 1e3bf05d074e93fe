// Sessions read the settings while the window thread writes them on OK:
// every reader sees one whole record or the other, never a mix.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "settings/guarded_config.h"

namespace {

// Text and flag go in pairs, 'a' with 1 and 'b' with 0, so a mixture of two records can be
// recognised.
settings::FTPServerConfig Record(char fill, uint8_t flag) {
  settings::FTPServerConfig config;
  settings::SetFieldText(config.LogFile, std::string(259, fill));
  config.LoggingToFile = flag;
  return config;
}

TEST(GuardedConfig, ReadersNeverSeeLogFileHalfCopied) {
  const settings::FTPServerConfig first = Record('a', 1), second = Record('b', 0);
  settings::GuardedConfig settings;
  settings.Set(first);
  std::atomic<int> torn{0};
  std::atomic<bool> writing{true};

  std::vector<std::thread> readers;
  for (int r = 0; r < 4; ++r) {
    readers.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        settings::FTPServerConfig seen = settings.Get();
        std::string log = settings::FieldText(seen.LogFile);
        bool whole = (log == std::string(259, 'a') && seen.LoggingToFile == 1) ||
                     (log == std::string(259, 'b') && seen.LoggingToFile == 0);
        if (!whole) ++torn;
      }
    });
  }
  std::thread writer([&] {
    for (int i = 0; writing; ++i) {
      // Odd rounds swap whole records: i = 1 sets first, 3 sets second, 5 first again. Even rounds
      // update StartupBaloon alone, which leaves the pair whole.
      if (i % 2) settings.Set(i % 4 == 1 ? first : second);
      else settings.Update([](settings::FTPServerConfig& c) { c.StartupBaloon = 0; });
    }
  });
  for (std::thread& t : readers) t.join();
  // The writer must run until the last reader is done, or late reads would meet no writes.
  // Clearing the flag before the join lets its loop end.
  writing = false;
  writer.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
