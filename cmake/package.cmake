# A Debian package of the installed tree: `cpack -G DEB` in the build tree.
#
# The program is linked fully static, so it needs no shared library at run time and the
# package has no Depends. Linking the static libraries needs the C++ runtime that built
# them (the -lstdc++ of sinebar.pc): a C++ compiler brings it, a C program needs it
# installed, hence Recommends libstdc++-12-dev; pkg-config is only one way to use them.
set(CPACK_PACKAGE_NAME sinebar)
set(CPACK_PACKAGE_VENDOR "sinebar developers")
set(CPACK_PACKAGE_CONTACT "sinebar developers <sinebar@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "sine bar calculator and a small console value prompting library")
set(CPACK_PACKAGE_DESCRIPTION
    "sinebar asks for the diameter of the larger of two touching cylinders and the
angle to set up, and prints the diameter of the smaller one for a sine bar made
of the two.
.
The package also holds the prompting library the program is made of, as static
libraries with their headers, a CMake package (find_package(sinebar)) and a
pkg-config file; C and C++ programs can use it.")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libstdc++-12-dev | libstdc++-dev")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pkg-config")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The program without its debugging information (the static libraries keep their symbols).
set(CPACK_STRIP_FILES ON)
if(NOT SINEBAR_STATIC)
  # A program linked against the shared C library depends on it.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# Debian keeps manual pages compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/gzip_manpages.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
