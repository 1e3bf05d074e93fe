/*
 * Builds the form for the server's network and web settings and converts between its boxes and the
 * settings structs. ShowSettings and ShowWebSettings fill the boxes; Read and ReadWeb check the
 * text and return a fresh struct. A port of 0 shows as a blank box. A value that does not check
 * out yields no struct at all, only a problem holding the box and the text to show for it.
 */
#include "gui/window/network_box.h"

#include <QFormLayout>

#include "gui/qt_text.h"

namespace gui {
namespace {

// The frame and the inner margins of a line edit, left and right together.
constexpr int kTextMargins = 16;

}  // namespace

NetworkBox::NetworkBox(QWidget* parent)
    : QGroupBox(parent),
      lPort(new QLabel(this)),
      ePort(new QLineEdit(this)),
      lPassivePorts(new QLabel(this)),
      ePassivePorts(new QLineEdit(this)),
      lExternalAddress(new QLabel(this)),
      eExternalAddress(new QLineEdit(this)),
      cbWeb(new QCheckBox(this)),
      lWebPort(new QLabel(this)),
      eWebPort(new QLineEdit(this)),
      cbWebHttps(new QCheckBox(this)),
      lTakesEffect(new QLabel(this)) {
  lTakesEffect->setWordWrap(true);
  auto* layout = new QFormLayout(this);
  layout->addRow(lPort, ePort);
  layout->addRow(lPassivePorts, ePassivePorts);
  layout->addRow(lExternalAddress, eExternalAddress);
  layout->addRow(cbWeb);
  layout->addRow(lWebPort, eWebPort);
  layout->addRow(cbWebHttps);
  layout->addRow(lTakesEffect);
  // Port and HTTPS mean something only while the web side is on.
  connect(cbWeb, &QCheckBox::toggled, eWebPort, &QWidget::setEnabled);
  connect(cbWeb, &QCheckBox::toggled, cbWebHttps, &QWidget::setEnabled);
}

// Can run again when the language changes: every text is set anew before the hints are measured,
// so the minimum widths fit the hints now in the boxes.
void NetworkBox::ApplyTexts() {
  setTitle(QText(texts::TextKey::msgNetwork));
  lPort->setText(QText(texts::TextKey::msgPort));
  ePort->setPlaceholderText(QText(texts::TextKey::msgPortAutomatic));
  lPassivePorts->setText(QText(texts::TextKey::msgPassivePorts));
  ePassivePorts->setPlaceholderText(QText(texts::TextKey::msgPassivePortsAny));
  lExternalAddress->setText(QText(texts::TextKey::msgExternalAddress));
  eExternalAddress->setPlaceholderText(QText(texts::TextKey::msgExternalAddressNone));
  cbWeb->setText(QText(texts::TextKey::msgWebSide));
  lWebPort->setText(QText(texts::TextKey::msgWebPort));
  eWebPort->setPlaceholderText(QText(texts::TextKey::msgWebPortAutomatic));
  cbWebHttps->setText(QText(texts::TextKey::msgWebHttps));
  lTakesEffect->setText(QText(texts::TextKey::msgNetworkTakesEffect));
  // The hints are the boxes' only explanation: wide enough to show whole.
  for (QLineEdit* box : {ePort, ePassivePorts, eExternalAddress, eWebPort})
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(box->placeholderText()) + kTextMargins);
}

void NetworkBox::ShowSettings(const settings::NetworkSettings& network) {
  // Port 0 leaves the box blank so that its hint shows; 2121 would appear as "2121".
  ePort->setText(network.Port == 0 ? QString() : QString::number(network.Port));
  ePassivePorts->setText(
      QString::fromStdString(settings::FormatPassiveRange(network.PassivePortFirst, network.PassivePortLast)));
  eExternalAddress->setText(QString::fromStdString(network.ExternalAddress));
}

std::optional<settings::NetworkSettings> NetworkBox::Read(Problem& problem) const {
  // Fills in problem and gives the empty result to return, so the first failed check ends Read and
  // later boxes go unchecked. When all pass, problem is left as it was.
  const auto refuse = [&problem](QLineEdit* box, texts::TextKey text) {
    problem = {box, QText(text)};
    return std::nullopt;
  };
  settings::NetworkSettings network;
  // Blank: the next start chooses, as on the first one.
  const std::string port = ePort->text().trimmed().toStdString();
  // An empty answer from CheckPort means the port passed. A blank box skips the check, and Port
  // keeps the value a new NetworkSettings starts with.
  if (!port.empty() && !settings::CheckPort(port, network.Port).empty())
    return refuse(ePort, texts::TextKey::msgBadPort);
  if (!settings::CheckPassiveRange(ePassivePorts->text().trimmed().toStdString(), network.PassivePortFirst,
                                   network.PassivePortLast)
           .empty())
    return refuse(ePassivePorts, texts::TextKey::msgBadPassivePorts);
  network.ExternalAddress = eExternalAddress->text().trimmed().toStdString();
  if (!settings::CheckExternalAddress(network.ExternalAddress).empty())
    return refuse(eExternalAddress, texts::TextKey::msgBadExternalAddress);
  return network;
}

void NetworkBox::ShowWebSettings(const settings::WebSettings& web) {
  cbWeb->setChecked(web.Enabled);
  eWebPort->setText(web.Port == 0 ? QString() : QString::number(web.Port));
  cbWebHttps->setChecked(web.Https);
  // The toggled signal comes only when the tick changes. If the box is already unticked and
  // Enabled is false, setChecked sends nothing, so both widgets are set directly here.
  eWebPort->setEnabled(web.Enabled);
  cbWebHttps->setEnabled(web.Enabled);
}

std::optional<settings::WebSettings> NetworkBox::ReadWeb(Problem& problem) const {
  settings::WebSettings web;
  web.Enabled = cbWeb->isChecked();
  web.Https = cbWebHttps->isChecked();
  // Blank: the next start chooses, as on the first one.
  const std::string port = eWebPort->text().trimmed().toStdString();
  // The port is checked with the web side off too, so a bad one in the disabled box still holds
  // back the whole result.
  if (!port.empty() && !settings::CheckPort(port, web.Port).empty()) {
    problem = {eWebPort, QText(texts::TextKey::msgBadPort)};
    return std::nullopt;
  }
  return web;
}

}  // namespace gui
