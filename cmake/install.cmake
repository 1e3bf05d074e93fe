# Where an install puts the program, for `cmake --install build --prefix DIR`
# and for the Debian package (cmake/package.cmake):
#   lib/ambrel-ftp-server/AmbrelFTPserver   the executable (bin/ links to it)
#   share/ambrel-ftp-server/                 language files ("lang/") and help
#   share/applications/, share/icons/        menu entry, icon
#   "Share over FTP" in file managers:       share/kio/servicemenus/ (Dolphin),
#     share/nemo/actions/ (Nemo), share/file-manager/actions/ (PCManFM, Caja),
#     share/nautilus-python/extensions/ (Nautilus with python3-nautilus).
#     None declares a MIME type as an application, so none can become the
#     handler that opens folders; Thunar's actions are per user (README).
#   lib/systemd/user/                        the service for the headless mode
# The program finds its data folder from its own folder, so the two relative
# places must match platform/data_locations.cpp. It keeps shares and settings
# beside the executable when it may write there (an install under the home
# folder), else in the user's XDG folders (a system install).
set(AMBREL_APP_DIR lib/ambrel-ftp-server)
set(AMBREL_DATA_DIR share/ambrel-ftp-server)

install(TARGETS AmbrelFTPserver DESTINATION ${AMBREL_APP_DIR})
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/ DESTINATION ${AMBREL_DATA_DIR}
        FILES_MATCHING PATTERN "*.lng" PATTERN "*.html" PATTERN "*.png" PATTERN "*.css")
install(FILES ${PROJECT_SOURCE_DIR}/resources/ambrel-ftp-server.svg
        DESTINATION share/icons/hicolor/scalable/apps)

# With sd_notify the service manager learns when the server listens.
if(AMBREL_HAVE_SYSTEMD)
  set(AMBREL_SERVICE_TYPE notify)
else()
  set(AMBREL_SERVICE_TYPE exec)
endif()

# The entries and the unit name the installed executable by its full path,
# known only at install time (DESTDIR, when set, is not part of it).
install(CODE "set(AMBREL_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
              set(AMBREL_SERVICE_TYPE ${AMBREL_SERVICE_TYPE})")
install(CODE [[
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(AMBREL_EXE "${CMAKE_INSTALL_PREFIX}/lib/ambrel-ftp-server/AmbrelFTPserver")
  set(AMBREL_DATA_DIR "${CMAKE_INSTALL_PREFIX}/share/ambrel-ftp-server")
  configure_file("${AMBREL_SOURCE_DIR}/resources/ambrel-ftp-server.desktop.in"
                 "${root}/share/applications/ambrel-ftp-server.desktop" @ONLY)
  set(actions "${AMBREL_SOURCE_DIR}/resources/file-manager")
  configure_file("${actions}/dolphin-servicemenu.desktop.in"
                 "${root}/share/kio/servicemenus/ambrel-ftp-server-share.desktop" @ONLY)
  configure_file("${actions}/share.nemo_action.in"
                 "${root}/share/nemo/actions/ambrel-ftp-server-share.nemo_action" @ONLY)
  configure_file("${actions}/file-manager-action.desktop.in"
                 "${root}/share/file-manager/actions/ambrel-ftp-server-share.desktop" @ONLY)
  configure_file("${actions}/nautilus-share.py.in"
                 "${root}/share/nautilus-python/extensions/ambrel-ftp-server-share.py" @ONLY)
  configure_file("${AMBREL_SOURCE_DIR}/resources/ambrel-ftp-server.service.in"
                 "${root}/lib/systemd/user/ambrel-ftp-server.service" @ONLY)
  file(MAKE_DIRECTORY "${root}/bin")
  file(CREATE_LINK "../lib/ambrel-ftp-server/AmbrelFTPserver" "${root}/bin/AmbrelFTPserver" SYMBOLIC)
]])
