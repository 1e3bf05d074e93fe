#pragma once
// The network box of the Options page: the port the server listens on, the
// ports passive data connections may use, and the address announced to
// clients outside the local networks; the web side's switch, port and
// HTTPS. The server reads them when it starts,
// so a change waits for the next Stop and Start, as the box says.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "gui/window/box_problem.h"
#include "settings/network_settings.h"
#include "settings/web_settings.h"

namespace gui {

class NetworkBox : public QGroupBox {
 public:
  explicit NetworkBox(QWidget* parent = nullptr);

  void ApplyTexts();
  void ShowSettings(const settings::NetworkSettings& network);

  using Problem = BoxProblem;
  // The values of the boxes; nothing when one does not check out, which
  // problem then names.
  std::optional<settings::NetworkSettings> Read(Problem& problem) const;
  // The same for the web side's settings ([Web]).
  void ShowWebSettings(const settings::WebSettings& web);
  std::optional<settings::WebSettings> ReadWeb(Problem& problem) const;

  QLabel* const lPort;
  QLineEdit* const ePort;
  QLabel* const lPassivePorts;
  QLineEdit* const ePassivePorts;
  QLabel* const lExternalAddress;
  QLineEdit* const eExternalAddress;
  QCheckBox* const cbWeb;
  QLabel* const lWebPort;
  QLineEdit* const eWebPort;
  QCheckBox* const cbWebHttps;
  QLabel* const lTakesEffect;
};

}  // namespace gui
