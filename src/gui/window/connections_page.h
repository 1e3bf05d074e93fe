#pragma once
// The connections page: every client address and the path it last used,
// refilled on the window thread whenever a session changes the table.
#include <QWidget>

#include "binding/connections.h"
#include "gui/window/report_list.h"

namespace gui {

class ConnectionsPage : public QWidget {
 public:
  ConnectionsPage(binding::ConnectionTable& connections, QWidget* parent = nullptr);

  void ApplyTexts();
  // Does nothing while the window is hidden: showing it refills.
  void FillConnectionsList();

  ReportList* const lvConnections;

 private:
  void lvConnectionsColumnClick(int column);

  binding::ConnectionTable& connections_;
};

}  // namespace gui
