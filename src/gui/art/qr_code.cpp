/*
 * Turns text into a QR code with medium error correction and paints it one pixel per module,
 * giving a null image when the encoder finds it too long.
 */
#include "gui/art/qr_code.h"

#include <qrcodegen/qrcodegen.hpp>

#include <stdexcept>

namespace gui {

QImage QrCodeImage(const QString& text) {
  constexpr int kQuietZone = 4;  // modules of white around the code
  try {
    const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(text.toUtf8().constData(), qrcodegen::QrCode::Ecc::MEDIUM);
    // The smallest code, 21 modules wide, gives a 29 pixel image.
    const int size = code.getSize() + 2 * kQuietZone;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < code.getSize(); ++y)
      for (int x = 0; x < code.getSize(); ++x)
        if (code.getModule(x, y)) image.setPixel(x + kQuietZone, y + kQuietZone, qRgb(0, 0, 0));
    return image;
  } catch (const std::length_error&) {
    return {};
  }
}

}  // namespace gui
