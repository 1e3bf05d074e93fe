# The Debian package: `cpack -G DEB` in the build folder (after the build)
# makes ambrel-ftp-server_<version>_<arch>.deb, installing under /usr what
# cmake/install.cmake lists. dpkg-shlibdeps finds the libraries it needs.
set(CPACK_PACKAGE_NAME ambrel-ftp-server)
set(CPACK_PACKAGE_VENDOR "Ambrel FTP Server developers")
set(CPACK_PACKAGE_CONTACT "Ambrel FTP Server developers <support@ambrel-ftp.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Share folders with FTP clients on your network")
# The extended description as the control file shows it: lines of at most
# 80 characters, an empty line between paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A small FTP server for the desktop. Pick the folders to share and give each"
  "a short name: any FTP client on the network sees each share as a folder,"
  "may read every share, and may change a share only where it was given full"
  "control. There are no accounts to set up."
  ""
  "The program runs in the notification area, shows the address to connect to"
  "(also as a QR code for phones) and the live connections. It offers"
  "encrypted connections (explicit FTPS) with a certificate it makes itself,"
  "and announces itself by DNS-SD where the Avahi daemon runs, so that file"
  "managers list it. Without a display it runs without window, also as a"
  "service of the user's session.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://ambrel-ftp.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The entries and the unit name the executable under /usr, not under the
# folder where the package is staged.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without the daemon nothing is announced; with it, file browsers list the server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS avahi-daemon)
# python3-nautilus runs the "Share over FTP" action in Nautilus.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "systemd, python3-nautilus")
include(CPack)
