#include "settings/text_settings.h"

#include "platform/executable_path.h"
#include "platform/replace_file.h"
#include "platform/ini_reader.h"

namespace settings {

namespace {

constexpr char kNetwork[] = "Network";

NetworkSettings ReadNetwork(const platform::IniFile& file) {
  NetworkSettings network;
  const NetworkSettings defaults;
  if (!CheckPort(file.ReadString(kNetwork, "Port", ""), network.Port).empty()) network.Port = defaults.Port;
  CheckPassiveRange(file.ReadString(kNetwork, "PassivePorts", ""), network.PassivePortFirst,
                    network.PassivePortLast);  // on error the range stays "any"
  const std::string external = file.ReadString(kNetwork, "ExternalAddress", "");
  if (CheckExternalAddress(external).empty()) network.ExternalAddress = external;
  return network;
}

std::string NetworkSection(const NetworkSettings& network) {
  std::string text = std::string("[") + kNetwork + "]\n";
  if (network.Port != 0) text += "Port=" + std::to_string(network.Port) + "\n";
  text += "PassivePorts=" + FormatPassiveRange(network.PassivePortFirst, network.PassivePortLast) + "\n";
  text += "ExternalAddress=" + network.ExternalAddress + "\n";
  return text;
}

}  // namespace

std::string TextSettingsFileName() { return platform::ReplaceExtension(platform::ExecutablePath(), ".ini"); }

TextSettings ReadTextSettings(const std::string& fileName) {
  const platform::IniFile file(fileName);
  TextSettings settings;
  settings.Network = ReadNetwork(file);
  settings.Tls = ReadTlsSection(file);
  return settings;
}

bool WriteTextSettings(const TextSettings& settings, const std::string& fileName) {
  return platform::ReplaceFileContent(fileName, NetworkSection(settings.Network) + "\n" + TlsSection(settings.Tls));
}

}  // namespace settings
