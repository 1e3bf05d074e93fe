/*
 * Shows a snapshot of the connection table as rows and lets a selected session be disconnected.
 * FillConnectionsList is the one place that builds rows: changes of the table, the progress timer
 * and clicks on a column header all end there. Each row carries its session id, which restores the
 * selection after a refill and tells OnDisconnect which session to end. The sort order lives in
 * the shared table, not in the list, so a header click changes the table and then refills.
 */
#include "gui/window/connections_page.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

#include "gui/qt_text.h"

namespace gui {
namespace {

// The user name, and whether the session gave the access password where one is asked for.
QString UserText(const binding::FTPConnectionsItem& entry) {
  const QString user = QString::fromStdString(entry.user);
  switch (entry.password) {
    case binding::PasswordState::NotAsked: return user;
    case binding::PasswordState::Given: return user + QStringLiteral(" (") + QText(texts::TextKey::msgWithPassword) + ')';
    case binding::PasswordState::NotGiven: return user + QStringLiteral(" (") + QText(texts::TextKey::msgWithoutPassword) + ')';
  }
  return user;
}

// The session id is kept under this role in column 0, because a row's position changes with
// sorting and refills.
constexpr int kSessionRole = Qt::UserRole;

}  // namespace

QString ByteCount(double bytes) {
  static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  int unit = 0;
  // Stops at TB, so larger values stay in TB. The unit is chosen before rounding: 1536 gives "1.5
  // KB", 1023 stays "1023 B", and 1048575 gives "1024.0 KB".
  while (bytes >= 1024 && unit < 4) {
    bytes /= 1024;
    ++unit;
  }
  return QStringLiteral("%1 %2").arg(bytes, 0, 'f', unit == 0 ? 0 : 1).arg(QLatin1String(kUnits[unit]));
}

QString TransferText(const binding::ConnectionTable::Row& row) {
  const binding::FTPConnectionsItem& item = row.item;
  if (item.transferPath.empty()) return {};
  // The path is joined on rather than put through arg(), so a "%1" in a file name is left as it
  // is.
  QString text = (item.upload ? QStringLiteral("↑ ") : QStringLiteral("↓ ")) + QString::fromStdString(item.transferPath);
  // Without a positive size there is no percentage, which also avoids dividing by zero. The
  // division drops the fraction, so 1500 of 4000 bytes shows 37%, and the value stops at 100 if
  // more bytes pass than the size announced.
  if (item.transferSize > 0)
    text += QStringLiteral("  %1%").arg(std::min<int64_t>(100, row.transferred * 100 / item.transferSize));
  text += QStringLiteral("  %1  %2/s").arg(ByteCount(row.transferred), ByteCount(row.bytesPerSecond));
  return text;
}

ConnectionsPage::ConnectionsPage(binding::ConnectionTable& connections, QWidget* parent)
    : QWidget(parent),
      pAddresses(new AddressBox(this)),
      lvConnections(new ReportList({110, 80, 70, 120}, this)),
      bDisconnect(new QPushButton(this)),
      connections_(connections) {
  // The window sorts the table by address, ascending, when it is created.
  lvConnections->SetSortMarks(1, 0);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(4, 0, 4, 4);
  buttons->addStretch();
  buttons->addWidget(bDisconnect);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(pAddresses);
  page->addWidget(lvConnections, 1);
  page->addLayout(buttons);
  bDisconnect->setEnabled(false);
  progressTimer_.setInterval(500);
  connect(&progressTimer_, &QTimer::timeout, this, &ConnectionsPage::FillConnectionsList);
  connect(lvConnections, &ReportList::ColumnClick, this, &ConnectionsPage::lvConnectionsColumnClick);
  connect(lvConnections, &QTreeWidget::itemSelectionChanged, this, &ConnectionsPage::EnableButtons);
  connect(bDisconnect, &QPushButton::clicked, this, &ConnectionsPage::bDisconnectClick);
  // With WidgetShortcut, Delete acts only while the list itself has the focus.
  auto* del = new QShortcut(QKeySequence::Delete, lvConnections, nullptr, nullptr, Qt::WidgetShortcut);
  connect(del, &QShortcut::activated, this, &ConnectionsPage::bDisconnectClick);
}

void ConnectionsPage::ApplyTexts() {
  using texts::TextKey;
  lvConnections->SetColumnCaptions({QText(TextKey::msgColumnIP), QText(TextKey::msgColumnUser),
                                    QText(TextKey::msgColumnLoginTime), QText(TextKey::msgColumnCurrentPath),
                                    QText(TextKey::msgColumnTransfer)});
  bDisconnect->setText(QText(TextKey::msgButtonDisconnect));
  pAddresses->ApplyTexts();
}

void ConnectionsPage::FillConnectionsList() {
  // The timer stops too, so a hidden window costs no refills; the refill on showing starts it
  // again if files are travelling.
  if (!window()->isVisible()) {
    progressTimer_.stop();
    return;
  }
  const binding::ConnectionTable::Snapshot table = connections_.Copy();
  const QTreeWidgetItem* current = lvConnections->currentItem();
  // The id is copied out before the refill, so nothing depends on the old item afterwards.
  const QVariant selected = current ? current->data(0, kSessionRole) : QVariant();
  bool transfers = false;
  lvConnections->Refill([&] {
    for (const binding::ConnectionTable::Row& row : table.rows) {
      const binding::FTPConnectionsItem& entry = row.item;
      const QString login = entry.loginTime ? QDateTime::fromSecsSinceEpoch(entry.loginTime).toString(QStringLiteral("HH:mm:ss")) : QString();
      QTreeWidgetItem* item = lvConnections->AddRow({QString::fromStdString(entry.ip), UserText(entry), login,
                                                     QString::fromStdString(entry.currentPath), TransferText(row)});
      item->setData(0, kSessionRole, QVariant::fromValue<qulonglong>(entry.session));
      for (int column : {3, 4}) item->setToolTip(column, item->text(column));  // long paths whole
      // Selects the same session again wherever sorting has put it. A session that has ended
      // matches no row.
      if (selected.isValid() && selected.toULongLong() == entry.session) lvConnections->setCurrentItem(item);
      transfers = transfers || !entry.transferPath.empty();
    }
  });
  lvConnections->SetSortMarks(table.sortColumn, table.sortDirection);
  // Starting a running timer would begin its interval anew, and frequent table changes could then
  // hold off the next tick.
  if (transfers && !progressTimer_.isActive()) progressTimer_.start();
  if (!transfers) progressTimer_.stop();
  EnableButtons();
}

void ConnectionsPage::EnableButtons() { bDisconnect->setEnabled(!lvConnections->selectedItems().isEmpty()); }

void ConnectionsPage::bDisconnectClick() {
  const QList<QTreeWidgetItem*> selected = lvConnections->selectedItems();
  // The Delete shortcut also arrives with nothing selected, when the button would be disabled.
  if (selected.isEmpty() || !OnDisconnect) return;
  OnDisconnect(selected.front()->data(0, kSessionRole).toULongLong());
  lvConnections->setFocus();  // not left on the button, where Enter would act again
}

void ConnectionsPage::lvConnectionsColumnClick(int column) {
  const binding::ConnectionTable::Snapshot table = connections_.Copy();
  // The new order follows from the clicked column and the table's present order, not from the
  // marks in the list.
  auto [sortColumn, direction] = ClickedSort(column, table.sortColumn, table.sortDirection);
  connections_.Sort(sortColumn, direction);
  FillConnectionsList();
}

}  // namespace gui
