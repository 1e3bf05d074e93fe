#pragma once
// The program's own artwork, drawn in code so that it stays crisp at every
// size: the program icon and the built-in tray menu images.
#include <QIcon>
#include <QList>

#include "gui/tray/server_state.h"

namespace gui {

QIcon ProgramIcon();

// The program icon with a mark of the state: a red bar while stopped, a
// green arrow while files travel, none while the server waits.
QIcon TrayStateIcon(ServerState state);

// In the order of the shown menu items: a tick (Options), a letter i
// (About), a question mark (Help), a star (Home page) and two figures
// walking away (Exit).
QList<QIcon> TrayMenuImages();

}  // namespace gui
