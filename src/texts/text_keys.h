#pragma once
// Every interface text: its language-file section, key and built-in English
// text, in the order in which a language file is read. One list, so that the
// key enumeration and the key table cannot drift apart.
#define AMBREL_TEXT_KEYS(X)                                                              \
  X(Main, msgStopFTPServer, "Stop FTP server")                                           \
  X(Main, msgStartFTPServer, "Start FTP server")                                         \
  X(Main, msgSelectDirectory, "Select directory")                                        \
  X(Main, msgExclamation, "Warning!")                                                    \
  X(Main, msgDirectoryNotExists, "Folder not exists!")                                   \
  X(Main, msgFolderAlreadyShared, "Folder already shared!")                              \
  X(Main, msgNameOrPathTooLong, "Name or path too long (at most 259 bytes each)!")       \
  X(Main, msgTooManyShares, "No more folders can be shared (at most 1024)!")            \
  X(Main, msgConnected, "Connected")                                                     \
  X(Main, msgUserName, "Username")                                                       \
  X(Main, msgUserIP, "IP")                                                               \
  X(Main, msgStartupBaloon, "Ambrel FTP Server")                                         \
  X(Main, msgBadShareName, "A share name may not be blank, \".\" or \"..\", hold \"/\", or begin or end with a space!")\
  X(Form, msgOK, "OK")                                                                   \
  X(Form, msgCancel, "Cancel")                                                           \
  X(Form, msgFolderPath, "Path")                                                         \
  X(Form, msgFolderName, "Name")                                                         \
  X(Form, msgEnableFullControl, "Enable full control")                                   \
  X(Form, msgAddShare, "Add share folder")                                               \
  X(Form, msgChangeShare, "Change share folder")                                         \
  X(Form, msgFTPServerOptions, "Configuration FTP server")                               \
  X(Form, msgMenuOpenShares, "Open folders")                                             \
  X(Form, msgMenuActiveConnections, "Active connections")                                \
  X(Form, msgMenuConfigurations, "Options")                                              \
  X(Form, msgMenuAbout, "About")                                                         \
  X(Form, msgColumnDate, "Date")                                                         \
  X(Form, msgColumnName, "Name")                                                         \
  X(Form, msgColumnPath, "Path")                                                         \
  X(Form, msgButtonAdd, "Add")                                                           \
  X(Form, msgButtonChange, "Change")                                                     \
  X(Form, msgButtonDelete, "Delete")                                                     \
  X(Form, msgColumnIP, "Machine IP")                                                     \
  X(Form, msgColumnCurrentPath, "Current path")                                          \
  X(Form, msgLoadAtWindowsStartup, "Start when I log in")                               \
  X(Form, msgRunSharedAtStartup, "Run FTP server at start")                              \
  X(Form, msgShowConnectBaloon, "Show new connections")                                  \
  X(Form, msgDeleteNotExistsShare, "Delete share if folder not exists")                  \
  X(Form, msgLogging, "Logging")                                                         \
  X(Form, msgLoggingToFile, "Save to file")                                              \
  X(Form, msgShowLog, "Show")                                                            \
  X(Form, msgDeleteLog, "Delete")                                                        \
  X(Form, msgSendEMailDevelopment, "Send e-mail to technical support")                   \
  X(Form, msgWantMore, "Want more useful features? Just mail us!")                       \
  X(Form, msgSendComment, "Tell us what you think about this program!")                  \
  X(Form, msgColumnUser, "User")                                                       \
  X(Form, msgColumnLoginTime, "Logged in")                                             \
  X(Form, msgColumnTransfer, "Transfer")                                               \
  X(Form, msgButtonDisconnect, "Disconnect")                                           \
  X(Form, msgConnectHint, "Connect an FTP client to (click to copy):")                 \
  X(Form, msgVersion, "Version")                                                       \
  X(Form, msgLicence, "Free to use and to pass on, without any warranty.")             \
  X(Form, msgSettingsFolder, "Shares and settings")                                     \
  X(Form, msgLogFolder, "Log")                                                           \
  X(Form, msgDataFolder, "Language files and help")                                      \
  X(Menu, msgTrayOptions, "Options")                                                     \
  X(Menu, msgTrayStartFTPServer, "Start FTP server")                                     \
  X(Menu, msgTrayAbout, "About")                                                         \
  X(Menu, msgTrayHelp, "Help")                                                           \
  X(Menu, msgTrayWebSite, "Home page")                                                   \
  X(Menu, msgTrayNews, "Subscribe to news")                                              \
  X(Menu, msgTrayComments, "Send comments")                                              \
  X(Menu, msgTrayExit, "Exit")                                                         \
  X(Menu, msgTrayCopyAddress, "Copy address")
