#pragma once
// The interface texts as the widgets take them.
#include <QString>

#include "texts/texts.h"

namespace gui {

inline QString QText(texts::TextKey key) { return QString::fromStdString(texts::Text(key)); }

}  // namespace gui
