#pragma once
// Where clients connect: every usable address of this machine as a link
// that copies it, and a QR code of the main one for phones.
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace gui {

class AddressBox : public QWidget {
 public:
  explicit AddressBox(QWidget* parent = nullptr);

  void ApplyTexts();
  // urls: the main address first; none while the server is stopped.
  void SetAddresses(const QStringList& urls);

  QLabel* const lHint;
  QLabel* const stAddresses;  // one link per address
  QLabel* const iQrCode;

 private:
  void Copy(const QString& url);
};

}  // namespace gui
