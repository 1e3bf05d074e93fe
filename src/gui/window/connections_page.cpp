#include "gui/window/connections_page.h"

#include <QVBoxLayout>

#include "gui/qt_text.h"

namespace gui {

ConnectionsPage::ConnectionsPage(binding::ConnectionTable& connections, QWidget* parent)
    : QWidget(parent), lvConnections(new ReportList({150}, this)), connections_(connections) {
  // The window sorts the table by address, ascending, when it is created.
  lvConnections->SetSortMarks(1, 0);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(lvConnections);
  connect(lvConnections, &ReportList::ColumnClick, this, &ConnectionsPage::lvConnectionsColumnClick);
}

void ConnectionsPage::ApplyTexts() {
  lvConnections->setHeaderLabels({QText(texts::TextKey::msgColumnIP), QText(texts::TextKey::msgColumnCurrentPath)});
}

void ConnectionsPage::FillConnectionsList() {
  if (!window()->isVisible()) return;
  const binding::ConnectionTable::Snapshot table = connections_.Copy();
  lvConnections->Refill([&] {
    for (const binding::FTPConnectionsItem& entry : table.items)
      lvConnections->AddRow({QString::fromStdString(entry.ip), QString::fromStdString(entry.currentPath)});
  });
  lvConnections->SetSortMarks(table.sortColumn, table.sortDirection);
}

void ConnectionsPage::lvConnectionsColumnClick(int column) {
  const binding::ConnectionTable::Snapshot table = connections_.Copy();
  auto [sortColumn, direction] = ClickedSort(column, table.sortColumn, table.sortDirection);
  connections_.Sort(sortColumn, direction);
  FillConnectionsList();
}

}  // namespace gui
