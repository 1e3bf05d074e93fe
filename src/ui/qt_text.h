#pragma once
// The interface texts as the widgets take them.
#include <QString>

#include "ui/texts.h"

namespace ui {

inline QString QText(TextKey key) { return QString::fromStdString(Text(key)); }

}  // namespace ui
