# Run by CPack with the package's files in place, before it builds the
# Debian package: the libraries that the program and its sound module link
# become Depends, as dpkg-shlibdeps (dpkg-dev) finds them. CPack's own run of
# it, CPACK_DEBIAN_PACKAGE_SHLIBDEPS, also gives the package maintainer
# scripts that call ldconfig for any shared object below usr/lib; the sound
# module is one, but the program opens it by its path and no library of the
# package is the dynamic linker's to find, so the package has no scripts.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
find_program(VORLIX_SHLIBDEPS dpkg-shlibdeps)
if(NOT VORLIX_SHLIBDEPS)
    message(WARNING "dpkg-shlibdeps (dpkg-dev) is not installed: the package depends on no library")
    return()
endif()
set(linked)
foreach(file IN LISTS CPACK_VORLIX_LINKED_FILES)
    list(APPEND linked ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${file})
endforeach()
# dpkg-shlibdeps reads the control file of a source tree; an empty one does.
# It warns that the files are not in a package's folder of that tree, which
# tells nothing here.
set(scratch ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
file(WRITE ${scratch}/debian/control "")
execute_process(COMMAND ${VORLIX_SHLIBDEPS} -O ${linked}
                WORKING_DIRECTORY ${scratch}
                RESULT_VARIABLE failed
                OUTPUT_VARIABLE depends
                ERROR_VARIABLE said
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed)
    message(FATAL_ERROR "dpkg-shlibdeps ${linked}: ${said}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" depends "${depends}")
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${depends}")
