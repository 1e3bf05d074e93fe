#pragma once
// The Options page: start with the session, the login balloon, dropping
// shares whose folder is gone, hidden files in listings, the interface language, the log file, the
// network and encryption.
// The boxes only take effect when the window's OK copies them.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "binding/activity_log.h"
#include "gui/window/network_box.h"
#include "gui/window/access_box.h"
#include "gui/window/tls_box.h"
#include "settings/guarded_config.h"

namespace gui {

class OptionsPage : public QWidget {
 public:
  OptionsPage(const settings::GuardedConfig& config, binding::ActivityLog& log, QWidget* parent = nullptr);

  void ApplyTexts();
  // Fills the boxes from the settings; autostart tells whether the
  // autostart entry starts this executable.
  void ShowSettings(const settings::FTPServerConfig& settings, bool autostart);
  // Copies the boxes into the settings; an empty log path first becomes the
  // default one.
  void StoreSettings(settings::FTPServerConfig& settings);
  void EnableLogButtons(bool enabled);

  QCheckBox* const cbLoadAtWindowsStartup;
  QCheckBox* const cbRunSharedAtStartup;
  QCheckBox* const cbShowConnectBaloon;
  QCheckBox* const cbDeleteNotExistsShare;
  QCheckBox* const cbShowHiddenFiles;
  QLabel* const lLang;
  QComboBox* const cbLang;
  QGroupBox* const gbLogging;
  QCheckBox* const cbLoggingToFile;
  QLineEdit* const eLogFile;
  QPushButton* const bBrowseLog;
  QPushButton* const bShowLog;
  QPushButton* const bDeleteLog;
  NetworkBox* const gbNetwork;
  TlsBox* const gbTls;
  AccessBox* const gbAccess;  // after gbTls, whose boxes it offers to switch

 private:
  void bBrowseLogClick();
  void bShowLogClick();
  void bDeleteLogClick();

  const settings::GuardedConfig& config_;
  binding::ActivityLog& log_;  // deletes the file it may hold open
};

}  // namespace gui
