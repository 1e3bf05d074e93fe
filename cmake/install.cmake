# Where an install puts the program, for `cmake --install build --prefix DIR`
# and for the Debian package (cmake/package.cmake):
#   lib/ambrel-ftp-server/AmbrelFTPserver   the executable (bin/ links to it)
#   share/ambrel-ftp-server/                 language files ("lang/")
#   share/doc/ambrel-ftp-server/             the helps, README, copyright, changelog
#   share/doc-base/ (prefix /usr only)       the help's registration
#   share/man/man1/                          the manual page
#   share/applications/, share/icons/        menu entry, icon
#   share/metainfo/                          what software centres show
#   "Share over FTP" in file managers:       share/kio/servicemenus/ (Dolphin),
#     share/nemo/actions/ (Nemo), share/file-manager/actions/ (PCManFM, Caja),
#     share/nautilus-python/extensions/ (Nautilus with python3-nautilus).
#     None declares a MIME type as an application, so none can become the
#     handler that opens folders; Thunar's actions are per user (README).
#   lib/systemd/user/ (prefix /usr) or       the service for the headless mode,
#   share/systemd/user/ (other prefixes)     where `systemctl --user` looks
# The program finds its data and help folders from its own folder, so the
# relative places must match platform/data_locations.cpp. It keeps shares and
# settings beside the executable when it may write there (an install under
# the home folder), else in the user's XDG folders (a system install).
set(AMBREL_APP_DIR lib/ambrel-ftp-server)
set(AMBREL_DATA_DIR share/ambrel-ftp-server)
set(AMBREL_DOC_DIR share/doc/ambrel-ftp-server)
include(${CMAKE_CURRENT_LIST_DIR}/documents.cmake)

install(TARGETS AmbrelFTPserver DESTINATION ${AMBREL_APP_DIR})
# A stripped executable also loses the compilers' notes, as Debian's dh_strip does.
install(CODE "set(AMBREL_STRIP \"${CMAKE_STRIP}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND "${AMBREL_STRIP}" --remove-section=.comment --remove-section=.note
                            "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/ambrel-ftp-server/AmbrelFTPserver"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
]])
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/lang DESTINATION ${AMBREL_DATA_DIR} FILES_MATCHING PATTERN "*.lng")
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/AmbrelFTPserver.html ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/AmbrelFTPserver.ru.html
              ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/help.css ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/README.md
              ${PROJECT_SOURCE_DIR}/resources/package/copyright
              ${AMBREL_DOCUMENTS_DIR}/changelog.gz
        DESTINATION ${AMBREL_DOC_DIR})
install(FILES ${AMBREL_DOCUMENTS_DIR}/AmbrelFTPserver.1.gz DESTINATION share/man/man1)
install(FILES ${AMBREL_DOCUMENTS_DIR}/org.example.ambrel_ftp.ambrelftpserver.metainfo.xml DESTINATION share/metainfo)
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
  set(AMBREL_HELP "${CMAKE_INSTALL_PREFIX}/share/doc/ambrel-ftp-server/AmbrelFTPserver.html")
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
  # The distribution's units live in /usr/lib; systemd looks for the user's
  # own (~/.local) and other prefixes' (/usr/local) in share/systemd/user.
  # Only the distribution's package registers its help with doc-base.
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(units lib/systemd/user)
    file(INSTALL "${AMBREL_SOURCE_DIR}/resources/package/doc-base" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/doc-base"
         RENAME ambrel-ftp-server)
  else()
    set(units share/systemd/user)
  endif()
  configure_file("${AMBREL_SOURCE_DIR}/resources/ambrel-ftp-server.service.in"
                 "${root}/${units}/ambrel-ftp-server.service" @ONLY)
  file(MAKE_DIRECTORY "${root}/bin")
  file(CREATE_LINK "../lib/ambrel-ftp-server/AmbrelFTPserver" "${root}/bin/AmbrelFTPserver" SYMBOLIC)
]])
