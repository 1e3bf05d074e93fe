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
  X(Main, msgStartupNoTray, "Ambrel FTP Server is running. Closing this window minimises it; \"Exit\" ends the program.")\
  X(Main, msgStartupAutostart, "It also starts whenever you log in; to stop that, clear \"Start when I log in\" under Options.")\
  X(Main, msgCannotListen, "The FTP server could not listen on port")                  \
  X(Main, msgPortInUse, "the port is already in use by another program (address already in use).")\
  X(Main, msgPortPrivileged, "ports below 1024 need root or the CAP_NET_BIND_SERVICE capability (permission denied).")\
  X(Main, msgCannotAccept, "The FTP server could not take a new client; it goes on trying")\
  X(Main, msgNoOpener, "No program is installed to open this file:")\
  X(Main, msgShareNameTaken, "Another share already has this name.")\
  X(Main, msgTipStopped, "The FTP server is stopped.")\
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
  X(Form, msgColumnRights, "Rights")\
  X(Form, msgRightsRead, "Read only")\
  X(Form, msgRightsFull, "Full control")\
  X(Form, msgButtonAdd, "Add")                                                           \
  X(Form, msgButtonChange, "Change")                                                     \
  X(Form, msgButtonDelete, "Delete")                                                     \
  X(Form, msgColumnIP, "Machine IP")                                                     \
  X(Form, msgColumnCurrentPath, "Current path")                                          \
  X(Form, msgLoadAtWindowsStartup, "Start when I log in")                               \
  X(Form, msgRunSharedAtStartup, "Run FTP server at start")                              \
  X(Form, msgShowConnectBaloon, "Show new connections")                                  \
  X(Form, msgDeleteNotExistsShare, "Delete share if folder not exists")                  \
  X(Form, msgShowHiddenFiles, "Show hidden files (names beginning with a dot) in listings") \
  X(Form, msgLanguageLabel, "Language")                                                  \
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
  X(Form, msgNetwork, "Network")                                                         \
  X(Form, msgPort, "Port")                                                               \
  X(Form, msgPortAutomatic, "21, or 2121 where 21 is not allowed")                       \
  X(Form, msgPassivePorts, "Passive ports")                                              \
  X(Form, msgPassivePortsAny, "any free port, or a range such as 50000-50100")           \
  X(Form, msgExternalAddress, "External address")                                        \
  X(Form, msgExternalAddressNone, "the router's public address or host name, if any")   \
  X(Form, msgNetworkTakesEffect, "Changes take effect at the next start of the server (Stop, then Start).")\
  X(Form, msgChangePort, "Enter a free port under Network and press OK, then start the server.")\
  X(Form, msgBadPort, "The port must be blank (21, or 2121 where 21 is not allowed) or a number from 1 to 65535.")\
  X(Form, msgBadPassivePorts, "The passive ports must be blank (any port), one port, or a range such as 50000-50100, lower port first, of ports from 1 to 65535.")\
  X(Form, msgBadExternalAddress, "The external address must be blank, an IPv4 address such as 203.0.113.5, or a host name such as ftp.example.org.")\
  X(Form, msgEncryption, "Encryption (FTPS)")                                   \
  X(Form, msgAllowTls, "Allow encrypted connections (AUTH TLS)")                \
  X(Form, msgRequireEncryption, "Require encryption")                           \
  X(Form, msgRequireSessionReuse, "Require TLS session reuse on data connections") \
  X(Form, msgCertificateFile, "Certificate (PEM)")                              \
  X(Form, msgKeyFile, "Private key (PEM)")                                      \
  X(Form, msgOwnCertificate, "the program's own certificate")                   \
  X(Form, msgOwnKey, "the program's own key")                                   \
  X(Form, msgTlsOff, "(TLS is off)")                                            \
  X(Form, msgSaveFailed, "The change could not be saved; the file keeps what it held before.") \
  X(Form, msgAccess, "Access") \
  X(Form, msgPasswordFor, "Password needed") \
  X(Form, msgPasswordForNobody, "by nobody") \
  X(Form, msgPasswordForChanges, "to change files") \
  X(Form, msgPasswordForEverything, "for everything") \
  X(Form, msgPassword, "Password") \
  X(Form, msgPasswordAgain, "Password again") \
  X(Form, msgPasswordIsSet, "set; type a new one to change it") \
  X(Form, msgPasswordNotSet, "not set") \
  X(Form, msgLocalOnly, "Only my local network") \
  X(Form, msgPasswordInClear, "Without encryption the password crosses the network in clear text.") \
  X(Form, msgTurnTlsOn, "Turn encryption on") \
  X(Form, msgPasswordMayGoInClear, "Clients may still send the password in clear text.") \
  X(Form, msgPasswordsDiffer, "The two passwords differ. Type the same password in both boxes.") \
  X(Form, msgPasswordMissing, "Type a password: without one, nobody can give it.") \
  X(Form, msgAddressBanned, "Too many failed logins: the address is refused for a while") \
  X(Form, msgWithPassword, "with password") \
  X(Form, msgWithoutPassword, "without password") \
  X(Menu, msgTrayOptions, "Options")                                                     \
  X(Menu, msgTrayStartFTPServer, "Start FTP server")                                     \
  X(Menu, msgTrayAbout, "About")                                                         \
  X(Menu, msgTrayHelp, "Help")                                                           \
  X(Menu, msgHelpFile, "AmbrelFTPserver.html")\
  X(Menu, msgTrayWebSite, "Home page")                                                   \
  X(Menu, msgTrayNews, "Subscribe to news")                                              \
  X(Menu, msgTrayComments, "Send comments")                                              \
  X(Menu, msgTrayExit, "Exit")                                                         \
  X(Menu, msgTrayCopyAddress, "Copy address") \
  X(Usage, msgUsage, "Usage:") \
  X(Usage, msgUsageFolder, "FOLDER") \
  X(Usage, msgUsageNameWord, "NAME") \
  X(Usage, msgUsageAbout, "Shares folders over FTP. Only one copy runs at a time; a later start hands its requests over to the running copy (which alone changes the shares), or opens its window. With no copy running, a request is carried out at once; the share verbs then end, /ADD goes on to run the server.") \
  X(Usage, msgUsageHeadless, "run without window and tray (also when there is no display); SIGINT and SIGTERM end it, saving shares and settings") \
  X(Usage, msgUsagePort, "listen on port N for this run instead of the configured one") \
  X(Usage, msgUsageWebPort, "serve the web pages (browsers, phones) on port N for this run instead of the [Web] one; without it: 8080, or any free port when 8080 is taken. [Web] Enabled=0 turns the web pages off, Https=1 serves them over HTTPS") \
  X(Usage, msgUsageSetPassword, "read a new access password from standard input (twice on a terminal) and store its hash; empty removes it. A running copy takes it over") \
  X(Usage, msgUsageAdd, "share FOLDER: the running copy asks for its name in its window; headless it takes the folder's name (or \"NAME (2)\" when that is in use), read only") \
  X(Usage, msgUsageDelete, "stop sharing FOLDER") \
  X(Usage, msgUsageListShares, "print the shares: name, folder and rights, one a line") \
  X(Usage, msgUsageAddShare, "share FOLDER without asking, read only, under the folder's name (numbered when in use); after it:") \
  X(Usage, msgUsageName, "under NAME instead (refused when in use)") \
  X(Usage, msgUsageFullControl, "clients may also upload, rename and delete") \
  X(Usage, msgUsageRemoveShare, "stop sharing the share NAME, or FOLDER") \
  X(Usage, msgUsageHelp, "print this text and end") \
  X(Usage, msgUsageVersion, "print the version and end") \
  X(Usage, msgUsageExitCodes, "Exit codes: 0 done, 1 a request was not carried out (the reason is printed), 2 wrong usage.") \
  X(Web, msgWebLanguage, "en") \
  X(Web, msgWebShares, "Shared folders") \
  X(Web, msgWebUp, "Up") \
  X(Web, msgWebSize, "Size") \
  X(Web, msgWebModified, "Modified") \
  X(Web, msgWebEmpty, "This folder is empty.") \
  X(Web, msgWebNotFound, "Not found.") \
  X(Web, msgWebBadPath, "This address is not allowed.") \
  X(Web, msgWebForbidden, "You may not do this here.") \
  X(Web, msgWebPasswordPrompt, "This server asks for its password.") \
  X(Web, msgWebLogIn, "Log in") \
  X(Web, msgWebWrongPassword, "Wrong password.") \
  X(Web, msgWebBanned, "Too many failed logins: try again later.") \
  X(Web, msgWebUpload, "Upload") \
  X(Web, msgWebReplace, "Replace files of the same name") \
  X(Web, msgWebNewFolder, "New folder") \
  X(Web, msgWebCreate, "Create") \
  X(Web, msgWebDone, "Done.") \
  X(Web, msgWebExists, "A file of this name exists; tick \"Replace files of the same name\" to replace it.") \
  X(Web, msgWebDiskFull, "The disk is full: the file was not stored.") \
  X(Web, msgWebBack, "Back to the folder") \
  X(Web, msgWebSide, "Web pages for browsers") \
  X(Web, msgWebPort, "Web port") \
  X(Web, msgWebPortAutomatic, "8080, or any free port") \
  X(Web, msgWebHttps, "HTTPS (with the TLS certificate)")
