/*
 * Lays out the options in one scrolling column and moves the general and logging values between
 * the boxes and the settings. ShowSettings fills those boxes and StoreSettings copies them back;
 * the values of the network, encryption and access boxes and of the language list pass through
 * neither. The log buttons act on the saved settings in config_, which can differ from what the
 * page shows until the boxes are stored.
 */
#include "gui/window/options_page.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/data_locations.h"
#include "gui/desktop.h"
#include "gui/qt_text.h"
#include "gui/window/font_scale.h"

namespace gui {
namespace {

QString LogFileOf(const settings::FTPServerConfig& settings) {
  return QString::fromStdString(settings::FieldText(settings.LogFile));
}

}  // namespace

// Members are built in the order the header declares them: gbLogging before the controls that take
// it as parent, and gbTls before gbAccess, which gets a reference to it. Reordering the fields
// would hand on pointers not yet set.
OptionsPage::OptionsPage(const settings::GuardedConfig& config, binding::ActivityLog& activity_log, QWidget* parent)
    : QWidget(parent),
      cbLoadAtWindowsStartup(new QCheckBox(this)),
      cbRunSharedAtStartup(new QCheckBox(this)),
      cbShowConnectBaloon(new QCheckBox(this)),
      cbDeleteNotExistsShare(new QCheckBox(this)),
      cbShowHiddenFiles(new QCheckBox(this)),
      lLang(new QLabel(this)),
      cbLang(new QComboBox(this)),
      gbLogging(new QGroupBox(this)),
      cbLoggingToFile(new QCheckBox(gbLogging)),
      eLogFile(new QLineEdit(gbLogging)),
      bBrowseLog(new QPushButton(QStringLiteral("..."), gbLogging)),
      bShowLog(new QPushButton(gbLogging)),
      bDeleteLog(new QPushButton(gbLogging)),
      gbNetwork(new NetworkBox(this)),
      gbTls(new TlsBox(this)),
      gbAccess(new AccessBox(*gbTls, this)),
      config_(config),
      log_(activity_log) {
  // The box stays hidden but still takes part in ShowSettings and StoreSettings, so the setting
  // keeps its value when the page is stored.
  cbRunSharedAtStartup->setVisible(false);
  bBrowseLog->setFixedWidth(qRound(28 * FontScale(*bBrowseLog)));  // "..." clear of the frame at large fonts

  lLang->setBuddy(cbLang);
  auto* language = new QHBoxLayout;
  language->addWidget(lLang);
  language->addWidget(cbLang, 1);
  auto* log = new QGridLayout(gbLogging);
  // Four columns: the tick box spans all of them, the path the first three, and the browse button
  // sits in the last. Column 2 takes the spare width, which keeps the two buttons below at the
  // left.
  log->addWidget(cbLoggingToFile, 0, 0, 1, 4);
  log->addWidget(eLogFile, 1, 0, 1, 3);
  log->addWidget(bBrowseLog, 1, 3);
  log->addWidget(bShowLog, 2, 0);
  log->addWidget(bDeleteLog, 2, 1);
  log->setColumnStretch(2, 1);
  // The boxes scroll, so that the window keeps to small screens.
  auto* content = new QWidget;
  auto* page = new QVBoxLayout(content);
  page->setContentsMargins(10, 8, 10, 8);
  // The layout is installed on content, so adding the boxes makes them children of content,
  // although they were built with the page as parent. That is what lets them scroll.
  for (QCheckBox* box : {cbLoadAtWindowsStartup, cbRunSharedAtStartup, cbShowConnectBaloon, cbDeleteNotExistsShare,
                          cbShowHiddenFiles})
    page->addWidget(box);
  page->addLayout(language);
  page->addWidget(gbLogging);
  page->addWidget(gbNetwork);
  page->addWidget(gbTls);
  page->addWidget(gbAccess);
  page->addStretch();
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content follow the width of the scroll area; otherwise it would keep its own
  // preferred size when the window grows.
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(scroll);

  connect(bBrowseLog, &QPushButton::clicked, this, &OptionsPage::bBrowseLogClick);
  connect(bShowLog, &QPushButton::clicked, this, &OptionsPage::bShowLogClick);
  connect(bDeleteLog, &QPushButton::clicked, this, &OptionsPage::bDeleteLogClick);
}

void OptionsPage::ApplyTexts() {
  cbLoadAtWindowsStartup->setText(QText(texts::TextKey::msgLoadAtWindowsStartup));
  cbRunSharedAtStartup->setText(QText(texts::TextKey::msgRunSharedAtStartup));
  cbShowConnectBaloon->setText(QText(texts::TextKey::msgShowConnectBaloon));
  cbDeleteNotExistsShare->setText(QText(texts::TextKey::msgDeleteNotExistsShare));
  cbShowHiddenFiles->setText(QText(texts::TextKey::msgShowHiddenFiles));
  lLang->setText(QText(texts::TextKey::msgLanguageLabel));
  gbLogging->setTitle(QText(texts::TextKey::msgLogging));
  cbLoggingToFile->setText(QText(texts::TextKey::msgLoggingToFile));
  bShowLog->setText(QText(texts::TextKey::msgShowLog));
  bDeleteLog->setText(QText(texts::TextKey::msgDeleteLog));
  gbNetwork->ApplyTexts();
  gbTls->ApplyTexts();
  gbAccess->ApplyTexts();
}

// The first tick comes from autostart, not from settings.LoadAtWindowsStartup, so it shows what
// the autostart entry does rather than what was last stored.
void OptionsPage::ShowSettings(const settings::FTPServerConfig& settings, bool autostart) {
  cbLoadAtWindowsStartup->setChecked(autostart);
  cbRunSharedAtStartup->setChecked(settings.RunSharedAtStartup);
  cbShowConnectBaloon->setChecked(settings.ShowConnectBaloon);
  cbDeleteNotExistsShare->setChecked(settings.DeleteNotExistsShare);
  cbShowHiddenFiles->setChecked(settings.ShowHiddenFiles);
  cbLoggingToFile->setChecked(settings.LoggingToFile);
  eLogFile->setText(LogFileOf(settings));
  // Both buttons need an existing regular file; a missing path or a folder turns them off.
  EnableLogButtons(QFileInfo(LogFileOf(settings)).isFile());
}

void OptionsPage::StoreSettings(settings::FTPServerConfig& settings) {
  settings.LoadAtWindowsStartup = cbLoadAtWindowsStartup->isChecked();
  settings.RunSharedAtStartup = cbRunSharedAtStartup->isChecked();
  settings.ShowConnectBaloon = cbShowConnectBaloon->isChecked();
  settings.DeleteNotExistsShare = cbDeleteNotExistsShare->isChecked();
  settings.ShowHiddenFiles = cbShowHiddenFiles->isChecked();
  settings.LoggingToFile = cbLoggingToFile->isChecked();
  // The default goes into the box first and is read back from there, so the page and the settings
  // end up with the same path.
  if (eLogFile->text().isEmpty()) eLogFile->setText(QString::fromStdString(settings::DefaultLogFile()));
  settings::SetFieldText(settings.LogFile, eLogFile->text().toStdString());
}

void OptionsPage::EnableLogButtons(bool enabled) {
  bShowLog->setEnabled(enabled);
  bDeleteLog->setEnabled(enabled);
}

void OptionsPage::bBrowseLogClick() {
  const SaveFileRequest request{QString::fromStdString(platform::Locations().logFolder),
                                {QStringLiteral("Log file (*.log)"), QStringLiteral("All files (*)")},
                                QStringLiteral("log")};
  const QString file = TheDesktop().ChooseSaveFile(this, request);
  // An empty answer leaves the path as it was. A chosen file only fills the box and counts once
  // StoreSettings has copied it.
  if (!file.isEmpty()) eLogFile->setText(file);
}

// The file the settings name, not the edit box: that one is not saved yet.
void OptionsPage::bShowLogClick() { OpenFile(this, LogFileOf(config_.Get())); }

void OptionsPage::bDeleteLogClick() {
  // Takes the path from the settings, so one typed but not yet stored is left alone.
  log_.DeleteFile(settings::FieldText(config_.Get().LogFile));
  EnableLogButtons(false);
}

}  // namespace gui
