# The Debian package: `cpack -G DEB` in the build tree, after building.
# It holds what `cmake --install` puts under /usr, stripped, plus the
# copyright file and the changelog that every Debian package carries, and
# the manual page.

set(CPACK_PACKAGE_NAME vorlix-timer)
set(CPACK_PACKAGE_VENDOR "Vorlix Timer developers")
set(CPACK_PACKAGE_CONTACT "Vorlix Timer developers <timer@vorlix.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmable timer for a sequence of periods")
# Lines as they go into the control file; CPack indents them.
set(CPACK_PACKAGE_DESCRIPTION [[
Vorlix Timer_104 runs a sequence of periods given in whole minutes.
It can ring an alarm at the end of every period and wait to be told
to go on, or show a small window, kept above all others, that turns
white and black in turn and rings once the whole sequence is over.
The user interface is in Italian.]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories the install creates must not depend on the packager's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) turns the libraries the program and the sound
# module link into Depends, Qt's D-Bus module among them, in a script of our
# own that CPack runs (debian/linked_libraries.cmake tells why). Qt's X11
# platform plugin comes with those library packages, its Wayland platform
# plugin does not. The windows name Liberation Sans for its metrics, which
# their texts fit.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, fonts-liberation")
set(CPACK_VORLIX_LINKED_FILES ${CMAKE_INSTALL_BINDIR}/vorlix-timer lib/vorlix-timer/libvorlix-sound.so)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/linked_libraries.cmake)

# A version without a Debian revision makes a native package, whose changelog
# is changelog.gz. Debian wants it compressed with -9 and without a timestamp.
set(debian_docs ${CMAKE_CURRENT_LIST_DIR}/debian)
file(STRINGS ${debian_docs}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^vorlix-timer \\(${PROJECT_VERSION}\\) ")
    message(WARNING "cmake/debian/changelog has no entry for version ${PROJECT_VERSION}")
endif()
find_program(VORLIX_GZIP gzip)
if(VORLIX_GZIP)
    set(changelog_gz ${CMAKE_BINARY_DIR}/debian/changelog.gz)
    add_custom_command(OUTPUT ${changelog_gz}
                       COMMAND ${CMAKE_COMMAND} -E copy ${debian_docs}/changelog ${CMAKE_BINARY_DIR}/debian/changelog
                       COMMAND ${VORLIX_GZIP} -9 -n -f ${CMAKE_BINARY_DIR}/debian/changelog
                       DEPENDS ${debian_docs}/changelog
                       VERBATIM)
    add_custom_target(vorlix_changelog ALL DEPENDS ${changelog_gz})
    install(FILES ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${debian_docs}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The package is made for the Debian it is built on (its Depends are
# computed there). From Debian 13 on, lintian fails AppStream metadata on the
# validator's warning about a missing homepage, which the override answers;
# Debian 12's lintian knows no such tag and refuses an override of it.
cmake_host_system_information(RESULT os_id QUERY DISTRIB_ID)
cmake_host_system_information(RESULT os_version QUERY DISTRIB_VERSION_ID)
if(os_id STREQUAL "debian" AND os_version VERSION_GREATER_EQUAL 13)
    install(FILES ${debian_docs}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
            RENAME vorlix-timer)
endif()

# The manual page, compressed in the same way, as Debian wants manual pages.
set(manual_page ${PROJECT_SOURCE_DIR}/docs/vorlix-timer.1)
if(VORLIX_GZIP)
    set(manual_page_gz ${CMAKE_BINARY_DIR}/man/vorlix-timer.1.gz)
    add_custom_command(OUTPUT ${manual_page_gz}
                       COMMAND ${CMAKE_COMMAND} -E copy ${manual_page} ${CMAKE_BINARY_DIR}/man/vorlix-timer.1
                       COMMAND ${VORLIX_GZIP} -9 -n -f ${CMAKE_BINARY_DIR}/man/vorlix-timer.1
                       DEPENDS ${manual_page}
                       VERBATIM)
    add_custom_target(vorlix_manual_page ALL DEPENDS ${manual_page_gz})
    install(FILES ${manual_page_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

include(CPack)
