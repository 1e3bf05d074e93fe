/*
 * Shows the given addresses as links and the first of them as a QR code. SetAddresses rebuilds
 * both from the list each time, and an empty list clears them. A click on a link does not open it:
 * linkActivated hands its address to Copy.
 */
#include "gui/window/address_box.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPixmap>
#include <QToolTip>

#include "gui/art/qr_code.h"
#include "gui/qt_text.h"

namespace gui {

AddressBox::AddressBox(QWidget* parent)
    : QWidget(parent), lHint(new QLabel(this)), stAddresses(new QLabel(this)), iQrCode(new QLabel(this)) {
  lHint->setWordWrap(true);
  stAddresses->setTextFormat(Qt::RichText);
  stAddresses->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  stAddresses->setWordWrap(true);
  iQrCode->setAlignment(Qt::AlignRight | Qt::AlignTop);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(lHint, 0, 0);
  layout->addWidget(stAddresses, 1, 0);
  layout->addWidget(iQrCode, 0, 1, 2, 1);
  layout->setColumnStretch(0, 1);
  connect(stAddresses, &QLabel::linkActivated, this, &AddressBox::Copy);
}

void AddressBox::ApplyTexts() { lHint->setText(QText(texts::TextKey::msgConnectHint)); }

void AddressBox::SetAddresses(const QStringList& urls) {
  QStringList links;
  // The address is both the link target and the visible text, so it is escaped for HTML.
  for (const QString& url : urls) links << QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped());
  stAddresses->setText(links.join(QStringLiteral("<br>")));
  // A null image, from an empty list or a failed encoding, skips the division by its width below.
  // Otherwise the whole-number division gives the scale: 29 pixels wide gives 4 and a 116-pixel
  // code, 33 gives 3 and 99 pixels, 100 gives the minimum of 2.
  const QImage code = urls.isEmpty() ? QImage() : QrCodeImage(urls.front());
  // Whole pixels per module: a smoothed code does not scan.
  const int scale = code.isNull() ? 1 : std::max(2, 116 / code.width());
  iQrCode->setPixmap(code.isNull() ? QPixmap() : QPixmap::fromImage(code.scaled(code.size() * scale)));
  iQrCode->setToolTip(urls.isEmpty() ? QString() : urls.front());
}

void AddressBox::Copy(const QString& url) {
  QGuiApplication::clipboard()->setText(url);
  QToolTip::showText(QCursor::pos(), url, stAddresses);
}

}  // namespace gui
