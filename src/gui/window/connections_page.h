#pragma once
// The connections page: where clients connect, and one row per logged-in
// session (address, user, login time, path last used, the running transfer
// with its progress and speed), refilled on the window thread whenever a
// session changes the table and twice a second while files travel. A
// selected session can be disconnected.
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "binding/connections.h"
#include "gui/window/address_box.h"
#include "gui/window/report_list.h"

namespace gui {

class ConnectionsPage : public QWidget {
 public:
  ConnectionsPage(binding::ConnectionTable& connections, QWidget* parent = nullptr);

  void ApplyTexts();
  // Does nothing while the window is hidden: showing it refills.
  void FillConnectionsList();

  // Ends a session by its id; set by the window.
  std::function<void(uint64_t session)> OnDisconnect;

  AddressBox* const pAddresses;
  ReportList* const lvConnections;
  QPushButton* const bDisconnect;

 private:
  void lvConnectionsColumnClick(int column);
  void bDisconnectClick();
  void EnableButtons();

  binding::ConnectionTable& connections_;
  QTimer progressTimer_;
};

// "12.5 MB" and the like, for sizes and speeds.
QString ByteCount(double bytes);
// The transfer cell: direction, path, and how far it is and how fast.
QString TransferText(const binding::ConnectionTable::Row& row);

}  // namespace gui
