// The text settings file and the checks of the network options: what a
// person types is taken or refused with a message, what the file holds is
// read back, and a damaged file gives defaults, not a failed start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "settings/text_settings.h"
#include "platform/scratch_folder.h"
#include "support/temp_folder.h"

namespace {

using settings::NetworkSettings;

// Each check returns an empty text for input it takes and a message for input it refuses, and
// hands parsed numbers back through reference parameters. The three loops therefore compare
// error.empty() with the expected result and print the input when they differ.
TEST(NetworkChecks, PortsRangesAndAddresses) {
  struct Case {
    const char* text;
    bool ok;
    uint16_t first = 0, last = 0;
  };
  // An empty or blank text is a valid answer and means no range, given back as 0 and 0. A single
  // port is a range of one, so "7000" gives 7000 to 7000. Port 0, ports above 65535, a reversed
  // range, a missing end and a third part are refused.
  for (const Case& c : {Case{"", true, 0, 0}, Case{"  ", true, 0, 0}, Case{"50000-50100", true, 50000, 50100},
                        Case{" 6000 - 6000 ", true, 6000, 6000}, Case{"7000", true, 7000, 7000},
                        Case{"50100-50000", false}, Case{"0-10", false}, Case{"1-65536", false},
                        Case{"a-b", false}, Case{"1-", false}, Case{"-5", false}, Case{"1-2-3", false}}) {
    // Both start at 1, not 0, so the empty and blank cases pass only if the check itself writes
    // the zeros.
    uint16_t first = 1, last = 1;
    const std::string error = settings::CheckPassiveRange(c.text, first, last);
    EXPECT_EQ(error.empty(), c.ok) << c.text;
    // After a refusal the two outputs are not compared, so callers cannot rely on what they hold.
    if (!c.ok) continue;
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(last, c.last) << c.text;
    // These also start at 1: a range of 0 and 0 must be formatted as a text that the check reads
    // as no range and writes back as zeros.
    uint16_t again_first = 1, again_last = 1;  // what is shown again reads back the same
    settings::CheckPassiveRange(settings::FormatPassiveRange(first, last), again_first, again_last);
    EXPECT_EQ(again_first, first);
    EXPECT_EQ(again_last, last);
  }
  // Unlike the range, a port may not be left empty. Blanks around the digits are dropped, but a
  // sign is refused even in "+21", which the usual C number functions would accept.
  for (const auto& [text, ok] : std::initializer_list<std::pair<const char*, bool>>{
           {"21", true}, {"65535", true}, {" 2121 ", true}, {"0", false}, {"65536", false}, {"", false},
           {"21a", false}, {"-21", false}, {"+21", false}}) {
    uint16_t port = 0;
    EXPECT_EQ(settings::CheckPort(text, port).empty(), ok) << text;
  }
  // Empty is allowed here. A text made of numbers and dots must be a full IPv4 address:
  // "203.0.113" is refused although its characters could all stand in a host name. IPv6 addresses
  // are refused too.
  for (const auto& [text, ok] : std::initializer_list<std::pair<const char*, bool>>{
           {"", true}, {"203.0.113.5", true}, {"ftp.example.org", true}, {"my-host", true},
           {"203.0.113", false}, {"300.1.1.1", false}, {"ftp example", false}, {"-host", false},
           {"::1", false}, {"host/x", false}}) {
    EXPECT_EQ(settings::CheckExternalAddress(text).empty(), ok) << text;
  }
}

TEST(TextSettingsFile, RoundTripsAndKeepsOtherFilesAlone) {
  TempFolder dir;
  const std::string file = (dir / "AmbrelFTPserver.ini").string();
  settings::TextSettings written;
  // The values fill the members in the order they are declared: port, first and last passive port,
  // external address. A change of that order would have to be followed here.
  written.Network = {2121, 50000, 50100, "ftp.example.org"};
  ASSERT_TRUE(settings::WriteTextSettings(written, file));
  const NetworkSettings read = settings::ReadTextSettings(file).Network;
  EXPECT_EQ(read.Port, 2121);
  EXPECT_EQ(read.PassivePortFirst, 50000);
  EXPECT_EQ(read.PassivePortLast, 50100);
  EXPECT_EQ(read.ExternalAddress, "ftp.example.org");
  // The default-made iterator {} is the end of any folder listing, so the distance is the number
  // of entries. The settings file itself is the one expected.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
      << "no temporary file is left beside it";
  // A missing folder is not created, and the failure comes back as false, not as an exception.
  EXPECT_FALSE(settings::WriteTextSettings(written, (dir / "missing" / "x.ini").string()));
}

// A save edits the text that is already in the file: known keys get new values in their place, and
// everything else stays.
TEST(TextSettingsFile, ASaveKeepsCommentsAndWhatTheProgramDoesNotKnow) {
  TempFolder dir;
  const std::string file = (dir / "AmbrelFTPserver.ini").string();
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // next line reads it.
  std::ofstream(file) << "; forwarded on the router\n[Network]\nPort=21\nNote=by hand\n\n[Newer]\nFeature=1\n";
  // Reading first fills the settings from the file, so the port changed below is the difference
  // the save has to bring in.
  settings::TextSettings written = settings::ReadTextSettings(file);
  written.Network.Port = 2121;
  ASSERT_TRUE(settings::WriteTextSettings(written, file));
  std::ostringstream saved;
  saved << std::ifstream(file).rdbuf();
  // rfind with position 0 finds the text only at the very start, so this is a "starts with" test.
  // The rest is looked for separately below, because the save may add its own keys after the Note
  // line.
  EXPECT_EQ(saved.str().rfind("; forwarded on the router\n[Network]\nPort=2121\nNote=by hand\n", 0), 0u) << saved.str();
  EXPECT_NE(saved.str().find("\n[Newer]\nFeature=1\n"), std::string::npos) << saved.str();
  EXPECT_EQ(settings::ReadTextSettings(file).Network.Port, 2121);
}

TEST(TextSettingsFile, APasswordHashMakesTheFileTheOwnersAlone) {
  TempFolder dir;
  const std::string file = (dir / "AmbrelFTPserver.ini").string();
  // The mode is set with chmod after the file exists, because the process's umask could take bits
  // away from the mode of a newly made file.
  std::ofstream(file) << "[Network]\nPort=21\n";
  ::chmod(file.c_str(), 0664);
  settings::TextSettings written = settings::ReadTextSettings(file);
  ASSERT_TRUE(settings::WriteTextSettings(written, file));
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0664)) << "no secret: the mode stays";
  // From here on the settings hold a hash, and the same call must narrow the file from 0664 to
  // 0600. Carrying the old file's mode over is right only while there is no hash.
  written.Access.PasswordHash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaA";
  ASSERT_TRUE(settings::WriteTextSettings(written, file));
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0600));
}

TEST(TextSettingsFile, MissingOrDamagedValuesGiveDefaults) {
  TempFolder dir;
  const NetworkSettings none = settings::ReadTextSettings((dir / "none.ini").string()).Network;
  // Port 0 stands for "not chosen yet", which is why a missing file and an unusable value both
  // read as 0.
  EXPECT_EQ(none.Port, 0) << "no file: the first start chooses the port";
  EXPECT_EQ(none.PassivePortFirst, 0);
  // The three values break the same rules as typed input: 99999 is above 65535, 9-1 is reversed
  // and "a b" has a blank inside. A refused range resets both of its ends, not just one.
  dir.Write("bad.ini", "[network]\nport=99999\nPassivePorts=9-1\nExternalAddress=a b\n");
  const NetworkSettings bad = settings::ReadTextSettings((dir / "bad.ini").string()).Network;
  EXPECT_EQ(bad.Port, 0);
  EXPECT_EQ(bad.PassivePortFirst, 0);
  EXPECT_EQ(bad.PassivePortLast, 0);
  EXPECT_EQ(bad.ExternalAddress, "");
  // Blanks around the equals sign and a pair of double quotes around the value are dropped. The
  // one key PassivePorts fills two members, so the quoted text must still split into 40000 and
  // 40009.
  dir.Write("hand.ini", "; written by hand\n[Network]\nPort = 2200\nPassivePorts=\"40000-40009\"\n");
  const NetworkSettings hand = settings::ReadTextSettings((dir / "hand.ini").string()).Network;
  EXPECT_EQ(hand.Port, 2200);
  EXPECT_EQ(hand.PassivePortLast, 40009);
}

TEST(TextSettingsFile, TheAnnouncementIsOnUnlessTurnedOff) {
  TempFolder dir;
  EXPECT_TRUE(settings::ReadTextSettings((dir / "none.ini").string()).Announce);
  // The words that turn the announcement off are matched without regard to case. An empty value
  // leaves the default, which is on.
  for (const auto& [value, on] : std::initializer_list<std::pair<const char*, bool>>{
           {"0", false}, {"Off", false}, {"FALSE", false}, {"no", false}, {"1", true}, {"yes", true}, {"", true}}) {
    dir.Write("a.ini", std::string("[Discovery]\nAnnounce=") + value + "\n");
    EXPECT_EQ(settings::ReadTextSettings((dir / "a.ini").string()).Announce, on) << value;
  }
  // Because a missing key reads as on, the save has to write the off state out; leaving it away
  // would turn the announcement on again at the next read.
  settings::TextSettings off;
  off.Announce = false;
  ASSERT_TRUE(settings::WriteTextSettings(off, (dir / "b.ini").string()));
  EXPECT_FALSE(settings::ReadTextSettings((dir / "b.ini").string()).Announce);
}

TEST(TextSettingsFile, TlsSectionRoundTripsAndDefaultsToOff) {
  TempFolder dir;
  settings::TextSettings written;
  written.Network.Port = 2121;
  // The order is enabled, require encryption, require session reuse, certificate, key. The blank
  // inside the certificate's path checks that only blanks around a value are dropped, not those
  // within it.
  written.Tls = {true, true, true, "/etc/ssl/my cert.pem", "/etc/ssl/private/my.key"};
  const std::string file = (dir / "s.ini").string();
  ASSERT_TRUE(settings::WriteTextSettings(written, file));
  const settings::TextSettings read = settings::ReadTextSettings(file);
  EXPECT_EQ(read.Network.Port, 2121) << "the sections do not disturb each other";
  EXPECT_TRUE(read.Tls.Enabled);
  EXPECT_TRUE(read.Tls.RequireEncryption);
  EXPECT_TRUE(read.Tls.RequireSessionReuse);
  EXPECT_EQ(read.Tls.CertificateFile, "/etc/ssl/my cert.pem");
  EXPECT_EQ(read.Tls.KeyFile, "/etc/ssl/private/my.key");
  // With both files named the program's own certificate is not in use; with neither named, as in
  // the missing file below, it is.
  EXPECT_FALSE(read.Tls.OwnCertificate());

  const settings::TlsSettings none = settings::ReadTextSettings((dir / "none.ini").string()).Tls;
  EXPECT_FALSE(none.Enabled);
  EXPECT_FALSE(none.RequireEncryption);
  EXPECT_FALSE(none.RequireSessionReuse);
  EXPECT_TRUE(none.OwnCertificate());
  // The section name is in lower case and must still be found. RequireEncryption reading as true
  // proves that it was, so Enabled is false because of its value "yes" and not because the section
  // was overlooked.
  dir.Write("odd.ini", "[tls]\nenabled=yes\nRequireEncryption=1\n");
  const settings::TlsSettings odd = settings::ReadTextSettings((dir / "odd.ini").string()).Tls;
  EXPECT_FALSE(odd.Enabled) << "only 1 turns a flag on";
  EXPECT_TRUE(odd.RequireEncryption);
}

TEST(TextSettingsFile, SavedBesideTheRecordWhichKeepsItsSize) {
  ScratchFolder dir;
  app::AppState state;
  state.sharesFile = dir.Path("anonymous.shr");
  state.configFile = dir.Path("AmbrelFTPserver.cfg");
  state.textSettingsFile = dir.Path("AmbrelFTPserver.ini");
  // Update runs the function on the held settings, and Get reads them back. The port exists only
  // in memory until SaveConfig.
  state.textSettings.Update([](settings::TextSettings& s) { s.Network.Port = 2121; });
  // This one call writes both the configuration record and the text settings file, each to the
  // path set above.
  state.SaveConfig();
  // The record's size is fixed by its layout, so a setting kept in the text file must not add a
  // byte here.
  EXPECT_EQ(std::filesystem::file_size(state.configFile), 331u);
  // A second state with the same paths plays the next start of the program. It shares no memory
  // with the first, so the port it shows must have come from disk.
  app::AppState again;
  again.sharesFile = state.sharesFile;
  again.configFile = state.configFile;
  again.textSettingsFile = state.textSettingsFile;
  again.Load();
  EXPECT_EQ(again.textSettings.Get().Network.Port, 2121);
}

TEST(TextSettingsFile, LimitsAreReadAndOutOfRangeValuesGiveDefaults) {
  const settings::LimitSettings defaults;
  EXPECT_EQ(defaults.IdleTimeout, 900);
  EXPECT_EQ(defaults.DataStallTimeout, 300);
  EXPECT_EQ(defaults.MaxConnectionsPerAddress, 0);
  // The shift gives 10 times 1048576, which is 10485760 bytes.
  EXPECT_EQ(defaults.LogMaxSize, 10 << 20);
  // Each case gives a file's text and the four limits it must read as. A negative, empty,
  // overflowing or suffixed value such as "5s" gives the default and is not clamped, while a log
  // size of 0 is kept. 2147483 is taken and 2147484 is not: a thousand times the first still fits
  // a signed 32-bit int, a thousand times the second does not. Keys before any section or in
  // another section do not count.
  struct Case {
    std::string content;
    int idle, stall, per_address;
    int64_t log_size;
  } cases[] = {
      {"", 900, 300, 0, 10 << 20},
      {"[limits]\nidletimeout = 60\nDataStallTimeout=5\nMaxConnectionsPerAddress=3\nLogMaxSize=0\n", 60, 5, 3, 0},
      {"[Limits]\nIdleTimeout=-1\nDataStallTimeout=5s\nMaxConnectionsPerAddress=\nLogMaxSize=99999999999999999999\n",
       900, 300, 0, 10 << 20},
      {"[Limits]\nIdleTimeout=2147484\nDataStallTimeout=2147483\n", 900, 2147483, 0, 10 << 20},
      {"IdleTimeout=1\n[Network]\nIdleTimeout=2\n", 900, 300, 0, 10 << 20},
  };
  TempFolder dir;
  const std::string file = (dir / "a.ini").string();
  for (const auto& c : cases) {
    // Adds the file's text to any failure below, since the compared numbers alone would not tell
    // which case failed.
    SCOPED_TRACE(c.content);
    dir.Write("a.ini", c.content);
    settings::TextSettings read = settings::ReadTextSettings(file);
    // The first pass checks the text as given, the second what a save made of it. An IdleTimeout
    // of -1, for example, reads as 900 and must still be 900 after the save.
    for (int pass = 0; pass < 2; ++pass) {  // and again after a save
      EXPECT_EQ(read.Limits.IdleTimeout, c.idle);
      EXPECT_EQ(read.Limits.DataStallTimeout, c.stall);
      EXPECT_EQ(read.Limits.MaxConnectionsPerAddress, c.per_address);
      EXPECT_EQ(read.Limits.LogMaxSize, c.log_size);
      // A failed save must end the test here: the old text would still be in the file, and the
      // second pass would succeed without testing anything.
      ASSERT_TRUE(settings::WriteTextSettings(read, file));
      read = settings::ReadTextSettings(file);
    }
  }
}

}  // namespace

TEST(TextSettingsFile, WebSectionDefaultsToOnAndRoundTrips) {
  TempFolder dir;
  const settings::WebSettings none = settings::ReadTextSettings((dir / "none.ini").string()).Web;
  EXPECT_TRUE(none.Enabled);
  EXPECT_EQ(none.Port, 0) << "the first start chooses the port";
  EXPECT_FALSE(none.Https);
  // "off" and "yes" are both understood in this section, unlike in the TLS section, where "yes"
  // leaves a flag off. The port above 65535 falls back to 0 without spoiling the keys around it.
  dir.Write("bad.ini", "[Web]\nEnabled=off\nPort=70000\nHttps=yes\n");
  const settings::WebSettings bad = settings::ReadTextSettings((dir / "bad.ini").string()).Web;
  EXPECT_FALSE(bad.Enabled);
  EXPECT_EQ(bad.Port, 0);
  EXPECT_TRUE(bad.Https);
  settings::TextSettings written;
  // Each value differs from its default of on, 0 and off, so a key the save forgot would show up
  // as a default below.
  written.Web = {false, 8181, true};
  // The Network and Web sections both have a port, and the two values must not end up in each
  // other's place.
  written.Network.Port = 2121;
  const std::string file = (dir / "w.ini").string();
  ASSERT_TRUE(settings::WriteTextSettings(written, file));
  const settings::TextSettings read = settings::ReadTextSettings(file);
  EXPECT_FALSE(read.Web.Enabled);
  EXPECT_EQ(read.Web.Port, 8181);
  EXPECT_TRUE(read.Web.Https);
  EXPECT_EQ(read.Network.Port, 2121);
}
