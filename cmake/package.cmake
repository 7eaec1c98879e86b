# What `cmake --install` puts where, and the Debian package CPack makes of it.
# The game finds its data beside the program file (the resolved /proc/self/exe), so
# the program, data/ and resources/ go together in one folder, and bin/ holds a
# relative link to it. Only the game is installed: no tests, tools or simulator.
# Its saves go to $XDG_DATA_HOME/talvane/ (default ~/.local/share/talvane/) always.
set(TALVANE_INSTALL_DIR "lib/talvane" CACHE STRING "The program folder, under the prefix")
# Reverse-DNS of the game's own host name; a distributor with a real home changes it.
set(TALVANE_APP_ID "invalid.talvane.talvane" CACHE STRING "The AppStream id and desktop file name")
set(TALVANE_SCREENSHOT_URL "https://talvane.invalid/screenshots" CACHE STRING
    "Where resources/screenshots/ is served; AppStream takes screenshots by URL only")

if(TARGET talvane)
  install(TARGETS talvane RUNTIME DESTINATION ${TALVANE_INSTALL_DIR})
endif()
# Settings files that runs of the build's own game left in data/ are the player's, not ours.
install(DIRECTORY ${TALVANE_DATA_DIR}/ DESTINATION ${TALVANE_INSTALL_DIR}/data
        PATTERN "*.stt" EXCLUDE PATTERN "*.tmp" EXCLUDE PATTERN ".talvane-probe-*" EXCLUDE)
install(FILES ${TALVANE_RESOURCES_DIR}/icon.bmp ${TALVANE_RESOURCES_DIR}/launcher.bmp
        DESTINATION ${TALVANE_INSTALL_DIR}/resources)

# bin/talvane: relative, so the same tree works under any prefix and inside the package.
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/talvane\")
  message(STATUS \"Installing: \${link}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK \"../${TALVANE_INSTALL_DIR}/talvane\" \"\${link}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
")

install(FILES ${CMAKE_SOURCE_DIR}/resources/talvane.desktop
        DESTINATION share/applications RENAME ${TALVANE_APP_ID}.desktop)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${size}/talvane.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
# Debian's place for the licences: the code's (MIT) and the content's (CC BY 4.0).
install(FILES ${CMAKE_SOURCE_DIR}/resources/copyright DESTINATION share/doc/talvane)
configure_file(${CMAKE_SOURCE_DIR}/resources/talvane.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/metainfo/${TALVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/metainfo/${TALVANE_APP_ID}.metainfo.xml DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvane)
set(CPACK_PACKAGE_VENDOR "The Talvane developers")
set(CPACK_PACKAGE_CONTACT "The Talvane developers <talvane@talvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D shoot-them-up: fly over scrolling lands and shoot down aliens")
# No semicolons: CMake would take them for list separators.
set(CPACK_PACKAGE_DESCRIPTION "Talvane is a 2D shoot-them-up. You fly a ship over a scrolling backdrop
against waves of aliens. One value, power, is both your health and your weapon level.
Three ways with two scenes each, five bosses, keyboard, mouse and gamepad. Every picture,
sound, tune and level is the project's own.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The launcher's Help button hands the page to xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
