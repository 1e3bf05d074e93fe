// Both settings files from any bytes: the binary record loads or gives the
// defaults, and the text settings save and load back unchanged.
#include <cstring>

#include "fuzz_support.h"
#include "settings/server_config.h"
#include "settings/text_settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Defaults write the autostart entry: into the scratch folder, not the user's.
  ::setenv("XDG_CONFIG_HOME", fuzz::Scratch().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes = fuzz::Text(data, size);
  settings::FTPServerConfig config;
  settings::ReadConfig(config, fuzz::WriteScratch("AmbrelFTPserver.cfg", bytes));
  if (size >= sizeof config) FUZZ_CHECK(std::memcmp(&config, data, sizeof config) == 0);
  (void)settings::FieldText(config.LogFile);
  (void)settings::FieldText(config.Language);

  const settings::TextSettings read = settings::ReadTextSettings(fuzz::WriteScratch("AmbrelFTPserver.ini", bytes));
  const std::string saved = fuzz::Scratch() + "saved.ini";
  FUZZ_CHECK(settings::WriteTextSettings(read, saved));
  const settings::TextSettings again = settings::ReadTextSettings(saved);
  FUZZ_CHECK(again.Network.Port == read.Network.Port);
  FUZZ_CHECK(again.Network.PassivePortFirst == read.Network.PassivePortFirst);
  FUZZ_CHECK(again.Network.PassivePortLast == read.Network.PassivePortLast);
  FUZZ_CHECK(again.Network.ExternalAddress == read.Network.ExternalAddress);
  FUZZ_CHECK(again.Announce == read.Announce);
  FUZZ_CHECK(again.Limits.IdleTimeout == read.Limits.IdleTimeout);
  FUZZ_CHECK(again.Limits.DataStallTimeout == read.Limits.DataStallTimeout);
  FUZZ_CHECK(again.Limits.MaxConnectionsPerAddress == read.Limits.MaxConnectionsPerAddress);
  FUZZ_CHECK(again.Limits.LogMaxSize == read.Limits.LogMaxSize);
  return 0;
}
