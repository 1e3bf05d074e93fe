# The documents made from resources/ at configure time, with the version and
# release date of the top CMakeLists.txt: the manual page, the package's
# changelog (both compressed as Debian wants them) and the software-centre
# metadata. They land in ${AMBREL_DOCUMENTS_DIR}; cmake/install.cmake installs them.
set(AMBREL_DOCUMENTS_DIR ${CMAKE_BINARY_DIR}/documents)

# "Tue, 15 Dec 2026" (the changelog's form) as "2026-12-15".
string(REGEX MATCH "^[A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])$" matched
       "${AMBREL_RELEASE_DATE}")
if(NOT matched)
  message(FATAL_ERROR "AMBREL_RELEASE_DATE must read like \"Tue, 15 Dec 2026\": ${AMBREL_RELEASE_DATE}")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${month}" length)
if(length EQUAL 1)
  set(month 0${month})
endif()
set(AMBREL_RELEASE_DATE_ISO ${year}-${month}-${day})

configure_file(${PROJECT_SOURCE_DIR}/resources/AmbrelFTPserver.1.in ${AMBREL_DOCUMENTS_DIR}/AmbrelFTPserver.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/package/changelog.in ${AMBREL_DOCUMENTS_DIR}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/ambrel-ftp-server.metainfo.xml.in
               ${AMBREL_DOCUMENTS_DIR}/org.example.ambrel_ftp.ambrelftpserver.metainfo.xml @ONLY)

# gzip -9n: the most compression and no time stamp, so a rebuild gives the same bytes.
find_program(AMBREL_GZIP gzip REQUIRED)
foreach(document AmbrelFTPserver.1 changelog)
  execute_process(COMMAND ${AMBREL_GZIP} -9nc ${AMBREL_DOCUMENTS_DIR}/${document}
                  OUTPUT_FILE ${AMBREL_DOCUMENTS_DIR}/${document}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
