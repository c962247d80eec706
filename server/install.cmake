# The server as a Debian package (`cpack -G DEB` in a build configured with
# -DDORVANTI_SERVER_PACKAGE=ON -DDORVANTI_DESKTOP=OFF, as scripts/server_package_test.sh does):
# the program, its systemd unit, the options file it reads, the nginx site as an example, and
# the browser site when DORVANTI_SERVER_SITE names a built one.
include(GNUInstallDirs)
install(TARGETS dorvanti-server RUNTIME DESTINATION bin)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/deploy/dorvanti-server.service
        DESTINATION lib/systemd/system)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/deploy/dorvanti-server.default
        DESTINATION /etc/default RENAME dorvanti-server)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/deploy/nginx.conf
        DESTINATION share/doc/dorvanti-server/examples)
set(DORVANTI_SERVER_SITE "" CACHE PATH "A built browser site to ship with the server")
if(DORVANTI_SERVER_SITE)
  install(DIRECTORY ${DORVANTI_SERVER_SITE}/ DESTINATION share/dorvanti-server/site)
endif()

set(CPACK_PACKAGE_NAME dorvanti-server)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Dorvanti <dorvanti@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dorvanti's online daily board server")
set(CPACK_PACKAGE_DESCRIPTION "Serves the browser game and the daily board's API, proving \
every submitted score by replaying its game; all state is kept in Redis.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "redis-server")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "nginx, redis-sentinel")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/deploy/conffiles)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
include(CPack)
