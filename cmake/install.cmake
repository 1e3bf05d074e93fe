# `cmake --install build --prefix ~/.local` puts the program where a person's
# desktop finds it. The program keeps its shares and settings files beside
# its executable, so install it under a prefix the user can write to.
set(AMBREL_APP_DIR lib/ambrel-ftp-server)

install(TARGETS AmbrelFTPserver DESTINATION ${AMBREL_APP_DIR})
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/ DESTINATION ${AMBREL_APP_DIR}
        FILES_MATCHING PATTERN "*.lng" PATTERN "*.html" PATTERN "*.png" PATTERN "*.css")
install(FILES ${PROJECT_SOURCE_DIR}/resources/ambrel-ftp-server.svg
        DESTINATION share/icons/hicolor/scalable/apps)

# The menu entry and the folder entry ("Open with") name the installed
# executable by its full path, known only at install time.
install(CODE "set(AMBREL_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")")
install(CODE [[
  set(exe "${CMAKE_INSTALL_PREFIX}/lib/ambrel-ftp-server/AmbrelFTPserver")
  set(AMBREL_EXE "${exe}")
  foreach(entry ambrel-ftp-server ambrel-ftp-server-share)
    configure_file("${AMBREL_SOURCE_DIR}/resources/${entry}.desktop.in"
                   "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/${entry}.desktop" @ONLY)
  endforeach()
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(CREATE_LINK "${exe}" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/AmbrelFTPserver" SYMBOLIC)
]])
