# Installing the desktop game (`cmake --install`) and packaging it for Debian (`cpack -G DEB`):
# the program, its menu entry and the web app's icon, so both builds look the same in a launcher.
include(GNUInstallDirs)
install(TARGETS dorvanti RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/dorvanti.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon is drawn at build time by the web build's own script. It needs Debian's
# python3-fonttools, which a plain play build does not install, so without it the program is
# installed with no icon rather than failing to build.
set(DORVANTI_ICON_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
execute_process(COMMAND /usr/bin/python3 -c "import fontTools"
                RESULT_VARIABLE DORVANTI_NO_FONTTOOLS OUTPUT_QUIET ERROR_QUIET)
if(DORVANTI_NO_FONTTOOLS EQUAL 0 AND EXISTS ${DORVANTI_ICON_FONT})
  set(icons ${CMAKE_CURRENT_BINARY_DIR}/icons)
  add_custom_command(
    OUTPUT ${icons}/icon-192.png ${icons}/icon-512.png
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/tools/icon.py ${DORVANTI_ICON_FONT} ${icons}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/tools/icon.py
    COMMENT "Drawing the desktop icons")
  add_custom_target(dorvanti_icons ALL DEPENDS ${icons}/icon-192.png ${icons}/icon-512.png)
  foreach(size 192 512)
    install(FILES ${icons}/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME dorvanti.png)
  endforeach()
else()
  message(STATUS "python3-fonttools or DejaVu Sans Bold missing: the desktop icon is not drawn")
endif()

set(CPACK_PACKAGE_NAME dorvanti)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Dorvanti <dorvanti@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turkish clue-and-honeycomb word game")
set(CPACK_PACKAGE_DESCRIPTION "Read the clue, stop the clock and spell the answer from 18 \
honeycomb letter cells before the needle runs out: 14 questions in 5 minutes or 7 in 2.5, \
answers of 4 to 10 letters.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from dpkg-shlibdeps; the font is read at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
include(CPack)
