// The [Access] section and the password hash: what the file holds is read
// back, damaged values give the defaults, and the file that may hold the
// hash is its owner's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "settings/password_hash.h"
#include "settings/text_settings.h"
#include "support/temp_folder.h"

namespace {

using settings::PasswordUse;

TEST(AccessSettings, RoundTripInAFileForItsOwnerOnly) {
  TempFolder dir;
  const std::string file = (dir / "AmbrelFTPserver.ini").string();
  settings::TextSettings written;
  // Each value differs from its default (Nothing, no hash, false, 5, 10), so a field lost in
  // writing or reading shows up.
  written.Access = {PasswordUse::Changes, settings::HashPassword("pw"), true, 7, 30};
  ASSERT_TRUE(settings::WriteTextSettings(written, file));
  const settings::AccessSettings read = settings::ReadTextSettings(file).Access;
  EXPECT_EQ(read.PasswordFor, PasswordUse::Changes);
  EXPECT_EQ(read.PasswordHash, written.Access.PasswordHash);
  EXPECT_TRUE(read.LocalOnly);
  EXPECT_EQ(read.MaxFailedLogins, 7);
  EXPECT_EQ(read.BanMinutes, 30);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask leaves out the file type bits of st_mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AccessSettings, MissingOrDamagedValuesGiveDefaults) {
  // section is the text below the [Access] line. MaxFailedLogins=0 and BanMinutes=1 are kept as
  // they are, while -1 and x fall back to 5 and 10. An unknown word such as all or lan also gives
  // the default, and PasswordFor=changes survives the bad hash beside it.
  struct Case {
    const char* section;
    PasswordUse use;
    // Whether a hash is left after reading, not its text.
    bool hash, local;
    int max_failed, ban;
  } cases[] = {
      {"", PasswordUse::Nothing, false, false, 5, 10},
      {"PasswordFor=Everything\nAllowFrom=LOCAL\nMaxFailedLogins=0\nBanMinutes=1\n", PasswordUse::Everything, false,
       true, 0, 1},
      {"PasswordFor=all\nAllowFrom=lan\nMaxFailedLogins=-1\nBanMinutes=x\n", PasswordUse::Nothing, false, false, 5,
       10},
      // A password written in by hand is no hash, and so no password.
      {"PasswordFor=changes\nPasswordHash=secret\n", PasswordUse::Changes, false, false, 5, 10},
      {"PasswordHash=$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA\n", PasswordUse::Nothing, true, false, 5, 10},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    dir.Write("x.ini", std::string("[Access]\n") + c.section);
    const settings::AccessSettings read = settings::ReadTextSettings((dir / "x.ini").string()).Access;
    EXPECT_EQ(read.PasswordFor, c.use) << c.section;
    EXPECT_EQ(!read.PasswordHash.empty(), c.hash) << c.section;
    EXPECT_EQ(read.LocalOnly, c.local) << c.section;
    EXPECT_EQ(read.MaxFailedLogins, c.max_failed) << c.section;
    EXPECT_EQ(read.BanMinutes, c.ban) << c.section;
  }
}

TEST(PasswordHash, Argon2idThatHoldsNoTraceOfThePassword) {
  const std::string hash = settings::HashPassword("correct horse");
  EXPECT_TRUE(hash.starts_with("$argon2id$")) << hash;
  EXPECT_EQ(hash.find("correct"), std::string::npos);
  // Two hashes of one password differ, so a password has to be checked with PasswordMatches and
  // not by hashing again and comparing.
  EXPECT_NE(settings::HashPassword("correct horse"), hash) << "each hash has a salt of its own";
  EXPECT_TRUE(settings::PasswordMatches(hash, "correct horse"));
  // Near misses: nothing, a beginning, a blank too many and another case.
  for (const char* wrong : {"", "correct", "correct horse ", "Correct horse"})
    EXPECT_FALSE(settings::PasswordMatches(hash, wrong)) << wrong;
  // An empty hash must not match even the empty password.
  EXPECT_FALSE(settings::PasswordMatches("", ""));
  // A text with the right prefix that is no complete hash gives false instead of throwing.
  EXPECT_FALSE(settings::PasswordMatches("$argon2id$broken", "x"));
}

}  // namespace
