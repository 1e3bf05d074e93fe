# The Debian package: `cpack -G DEB` in the build folder (after the build)
# makes ambrel-ftp-server_<version>_<arch>.deb, installing under /usr what
# cmake/install.cmake lists. dpkg-shlibdeps finds the libraries it needs.
set(CPACK_PACKAGE_NAME ambrel-ftp-server)
set(CPACK_PACKAGE_VENDOR "Ambrel FTP Server developers")
set(CPACK_PACKAGE_CONTACT "Ambrel FTP Server developers <support@ambrel-ftp.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Share folders with FTP clients on your network")
set(CPACK_PACKAGE_DESCRIPTION "A small FTP server for the desktop: pick folders to share, and FTP \
clients on the network may read them, or change them where allowed. It runs in the notification area, \
or without a window as a service of the user's session, and announces itself by DNS-SD where the \
Avahi daemon runs.")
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
