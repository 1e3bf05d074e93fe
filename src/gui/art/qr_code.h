#pragma once
// A QR code of a short text (the server's address) for phones to scan.
#include <QImage>
#include <QString>

namespace gui {

// Black modules on white with the quiet zone scanners need, one pixel per
// module; scale it without smoothing. A null image when text does not fit.
QImage QrCodeImage(const QString& text);

}  // namespace gui
