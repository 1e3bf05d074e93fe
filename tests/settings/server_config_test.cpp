// The settings record and its file: defaults, short and long files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "settings/server_config.h"
#include "platform/autostart.h"
#include "platform/executable_path.h"
#include "platform/scratch_folder.h"
#include "../shares/share_files.h"

namespace {

using settings::FTPServerConfig;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // LC_ALL and LC_MESSAGES come before LANG, so they are removed to let LANG pick English as the
    // default.
    for (const char* name : {"LC_ALL", "LC_MESSAGES"}) scratch.SetEnv(name, std::nullopt);
    scratch.SetEnv("LANG", "C.UTF-8");
  }
  // The file holds the record's bytes as they lie in memory, so the tests can compare whole images
  // and not single fields.
  static std::string Bytes(const FTPServerConfig& config) {
    return std::string(reinterpret_cast<const char*>(&config), sizeof config);
  }
  // A record unlike the defaults in every field.
  static FTPServerConfig Custom() {
    FTPServerConfig config;
    // 7 is neither 0 nor 1, so a flag left untouched cannot pass for a default.
    std::string sevens(sizeof config, '\x07');
    std::memcpy(&config, sevens.data(), sizeof config);
    // 17 counts the 16 characters and the closing zero. The bytes behind it stay 7, so a
    // comparison of images covers the unused part of the field too.
    std::memcpy(config.LogFile, "/var/log/ftp.log", 17);
    std::memcpy(config.Language, "English", 8);
    return config;
  }
  ScratchFolder scratch;
  // Must stay below scratch, since members are initialised in the order of declaration and this
  // one uses it.
  std::string file = scratch.Path("AmbrelFTPserver.cfg");
};

TEST_F(Settings, NoFileGivesTheDefaults) {
  // Starts from a record full of other values, so ReadConfig must fill in the defaults itself.
  FTPServerConfig config = Custom();
  EXPECT_FALSE(settings::ReadConfig(config, file));
  std::string executable = platform::ExecutablePath();
  EXPECT_EQ(config.LoadAtWindowsStartup, 1);
  EXPECT_EQ(config.RunSharedAtStartup, 1);
  EXPECT_EQ(config.ShowConnectBaloon, 0);
  EXPECT_EQ(config.DeleteNotExistsShare, 0);
  EXPECT_EQ(config.LoggingToFile, 1);
  EXPECT_EQ(settings::FieldText(config.LogFile), executable + ".log");
  EXPECT_EQ(settings::FieldText(config.Language), "English");
  EXPECT_EQ(config.StartupBaloon, 1);
  EXPECT_EQ(config.ShowHiddenFiles, 0);
  // The entry is the desktop program's business, not the settings file's.
  EXPECT_EQ(platform::ReadAutostartEntry(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(file));  // reading never writes the file
}

TEST_F(Settings, DefaultLanguageFollowsTheLocaleForMessages) {
  struct Case { const char* lc_all; const char* lc_messages; const char* lang; const char* language; };
  const Case cases[] = {
      {nullptr, nullptr, "ru_RU.UTF-8", "Русский"},
      {nullptr, "ru_RU.UTF-8", "en_GB.UTF-8", "Русский"},
      {"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", "English"},
      {"", "", "ru", "Русский"},  // empty variables do not count
      {nullptr, nullptr, "de_DE.UTF-8", "English"},  // no file of its own
      {nullptr, nullptr, nullptr, "English"},
  };
  // Null removes the variable and "" sets it empty; the table needs both.
  auto set = [&](const char* name, const char* value) {
    scratch.SetEnv(name, value ? std::optional<std::string>(value) : std::nullopt);
  };
  for (const Case& c : cases) {
    set("LC_ALL", c.lc_all);
    set("LC_MESSAGES", c.lc_messages);
    set("LANG", c.lang);
    FTPServerConfig config;
    settings::DefaultConfig(config);
    EXPECT_EQ(settings::FieldText(config.Language), c.language) << (c.lang ? c.lang : "-");
  }
}

TEST_F(Settings, AShortFileGivesEveryDefault) {
  FTPServerConfig custom = Custom();
  // 330 bytes are one short of the record. The file is then ignored as a whole, even the fields
  // that lie complete in it.
  WriteBytes(file, Bytes(custom).substr(0, 330));
  FTPServerConfig config = custom;
  settings::ReadConfig(config, file);
  EXPECT_EQ(config.RunSharedAtStartup, 1);  // the file held 7 here
  EXPECT_EQ(config.ShowConnectBaloon, 0);
  EXPECT_EQ(settings::FieldText(config.Language), "English");
}

TEST_F(Settings, ALongerFileGivesItsFirst331Bytes) {
  FTPServerConfig custom = Custom();
  // 331 bytes of record and 69 more make 400; the surplus is ignored.
  WriteBytes(file, Bytes(custom) + std::string(69, 'x'));
  FTPServerConfig config;
  EXPECT_TRUE(settings::ReadConfig(config, file));
  EXPECT_EQ(Bytes(config), Bytes(custom));
  EXPECT_EQ(settings::FieldText(config.LogFile), "/var/log/ftp.log");
  // LoadAtWindowsStartup is 7 here, yet reading it makes no autostart entry.
  EXPECT_FALSE(std::filesystem::exists(platform::AutostartEntryPath()));
}

TEST_F(Settings, WriteStoresExactlyTheRecord) {
  // The old file is longer than the record, so a tail left behind would show.
  WriteBytes(file, std::string(400, 'x'));
  FTPServerConfig custom = Custom();
  custom.ShowHiddenFiles = 1;
  settings::WriteConfig(custom, file);
  EXPECT_EQ(ReadBytes(file), Bytes(custom));
  EXPECT_THROW(settings::WriteConfig(custom, scratch.Path("missing/AmbrelFTPserver.cfg")), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("missing")));
}

TEST(SettingsFields, TextsStayInsideTheirFields) {
  FTPServerConfig config;
  // Reading must stop at the field's size, as there is no zero to end the text.
  std::memset(config.LogFile, 'a', sizeof config.LogFile);  // no zero byte at all
  std::memset(config.Language, 'b', sizeof config.Language);
  EXPECT_EQ(settings::FieldText(config.LogFile), std::string(260, 'a'));
  EXPECT_EQ(settings::FieldText(config.Language), std::string(64, 'b'));

  settings::SetFieldText(config.LogFile, std::string(300, 'c'));
  EXPECT_EQ(settings::FieldText(config.LogFile), std::string(259, 'c'));
  // 62 letters and the two bytes of "Я" make 64, but the field of 64 keeps one for the zero. A cut
  // at 63 would halve the letter, so 62 remain.
  settings::SetFieldText(config.Language, std::string(62, 'd') + "Я");  // no half letter at the cut
  EXPECT_EQ(settings::FieldText(config.Language), std::string(62, 'd'));
  settings::SetFieldText(config.Language, "Default");
  EXPECT_EQ(config.Language[sizeof config.Language - 1], '\0');
  EXPECT_EQ(settings::FieldText(config.Language), "Default");
}

}  // namespace
