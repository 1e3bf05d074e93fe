#pragma once
// How much larger than a 9-point font the widget's font is, so that sizes
// laid down for 9 points grow with larger fonts (never shrink below them).
#include <QFontInfo>
#include <QWidget>
#include <algorithm>

namespace gui {

inline double FontScale(const QWidget& widget) {
  // A 9-point font is 12 pixels high on a screen of 96 dots per inch.
  return std::max(1.0, QFontInfo(widget.font()).pixelSize() / 12.0);
}

}  // namespace gui
