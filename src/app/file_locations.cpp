/*
 * Builds the text that lists the program's folders, one translated label and folder per line, each
 * line with its own newline, the last one included.
 */
#include "app/file_locations.h"

#include "platform/data_locations.h"
#include "texts/texts.h"

namespace app {

namespace {

std::string Line(texts::TextKey label, const std::string& folder) {
  return texts::Text(label) + ": " + folder + "\n";
}

}  // namespace

std::string FileLocationsText() {
  const platform::DataLocations& locations = platform::Locations();
  return Line(texts::TextKey::msgSettingsFolder, locations.settingsFolder) +
         Line(texts::TextKey::msgLogFolder, locations.logFolder) +
         Line(texts::TextKey::msgDataFolder, locations.dataFolder);
}

}  // namespace app
