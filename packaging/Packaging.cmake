# The Debian package (cpack -G DEB in the build folder, or scripts/package.sh): the programs and
# the Polish event-text library in /usr/lib/tolvex with the help beside them, where the program
# finds them; starters in /usr/bin that give each user a program folder of his own; the menu
# entry and icon; the relay server's systemd unit, installed but not enabled. The installer setup
# is not packaged: dpkg does its work (files, menu entry), and the Russian edition it installs
# into a folder of the user's choice is the installer's own.
set(TOLVEX_PACKAGE_MAINTAINER "Tolvex developers <tolvex@korda.example.com>")
set(package_lib lib/tolvex)
set(package_doc share/doc/tolvex)
set(package_out ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS tolvex morvelsrv RUNTIME DESTINATION ${package_lib})
install(TARGETS kalvent LIBRARY DESTINATION ${package_lib})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help/ DESTINATION ${package_lib}/help FILES_MATCHING PATTERN "*.html")
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/tolvex.sh DESTINATION bin RENAME tolvex)
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/morvelsrv.sh DESTINATION bin RENAME morvelsrv)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tolvex.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/tolvex.svg DESTINATION share/icons/hicolor/scalable/apps)

# The example unit of data/, with the package's path of the program.
file(READ ${PROJECT_SOURCE_DIR}/data/morvelsrv.service unit)
string(REPLACE "/opt/tolvex/morvelsrv" "/usr/lib/tolvex/morvelsrv" unit "${unit}")
string(REPLACE "Copy to /etc/systemd/system/morvelsrv.service and adjust the paths, then:"
               "Installed by the package, not enabled. To run it:" unit "${unit}")
file(WRITE ${package_out}/morvelsrv.service "${unit}")
install(FILES ${package_out}/morvelsrv.service DESTINATION /lib/systemd/system)

# The copyright file carries the licence the installer shows; the changelog is compressed as
# Debian's tools do (no name or time in the header).
file(STRINGS ${PROJECT_SOURCE_DIR}/src/setup/Licence.txt licence_lines)
set(TOLVEX_LICENCE_TEXT "")
foreach(line IN LISTS licence_lines)
    string(STRIP "${line}" stripped)
    if(stripped STREQUAL "")
        string(APPEND TOLVEX_LICENCE_TEXT " .\n")
    else()
        string(APPEND TOLVEX_LICENCE_TEXT " ${stripped}\n")
    endif()
endforeach()
string(REGEX REPLACE "\n$" "" TOLVEX_LICENCE_TEXT "${TOLVEX_LICENCE_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${package_out}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${package_out}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${package_out}/changelog OUTPUT_FILE ${package_out}/changelog.gz)
install(FILES ${package_out}/copyright ${package_out}/changelog.gz DESTINATION ${package_doc})
foreach(page tolvex.1 morvelsrv.1)
    execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/${page} OUTPUT_FILE ${package_out}/${page}.gz)
    install(FILES ${package_out}/${page}.gz DESTINATION share/man/man1)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvex)
set(CPACK_PACKAGE_VENDOR Korda)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TOLVEX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workstation for Altrina intruder-alarm control panels")
# The long description: CPack indents each line and marks an empty one as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tolvex supervises and administers Altrina alarm control panels (models 24,
32, 64 and 128) over a keypad's serial socket, a TCP/IP relay or a modem:
live state of partitions and zones on maps, alarms and troubles, the virtual
keypad, arming and disarming, the panel's event memory and its users.

The package holds the program tolvex, the relay server morvelsrv with a
systemd unit (not enabled), the event-text library and the help pages.
The program's texts are Polish.")
include(CPack)
