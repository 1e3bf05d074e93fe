#pragma once
// The wide pictures with the product's name: the band across the top of the
// share dialog and the logo of the About page.
#include <QPixmap>

namespace gui {

QPixmap DialogBand(int width = 440);  // width × 97
QPixmap AboutLogo();   // 440 × 176

}  // namespace gui
