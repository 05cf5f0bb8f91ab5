# The Debian packages, one for each install component (cmake/install.cmake): sinebar
# (the program and its manual page), libsinebar1 (the shared library) and
# libsinebar-dev (what a program that uses the library is built with). `cpack -G DEB` in a build tree makes them; `cmake --workflow --preset package`
# makes them from a tree configured as the archive expects (the C library shared).
#
# SINEBAR_MAINTAINER names who answers for the packages: set it before publishing them.
set(SINEBAR_MAINTAINER "The sinebar developers <maintainer@sinebar.invalid>" CACHE STRING
    "Maintainer of the Debian packages, as \"Name <address>\"; set it before publishing them")
# The day this version was released (CHANGELOG.md): the date of the Debian changelog and
# the time stamp of every file in the packages, so that two package builds of one tree
# give the same bytes. A SOURCE_DATE_EPOCH in cpack's environment takes precedence.
set(SINEBAR_RELEASE_DATE 2027-01-03)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)  # the packaging's revision of this version

execute_process(COMMAND date -u -d ${SINEBAR_RELEASE_DATE} +%s OUTPUT_VARIABLE CPACK_SINEBAR_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -d ${SINEBAR_RELEASE_DATE}
                        "+%a, %d %b %Y %H:%M:%S +0000"
                OUTPUT_VARIABLE SINEBAR_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# The Debian architecture of the target, from the compiler's multiarch triplet, else from
# the processor: dpkg's own architecture is the build machine's, wrong in a cross build.
set(SINEBAR_DEB_ARCHES
    x86_64-linux-gnu=amd64 i386-linux-gnu=i386 aarch64-linux-gnu=arm64
    arm-linux-gnueabihf=armhf arm-linux-gnueabi=armel s390x-linux-gnu=s390x
    powerpc64le-linux-gnu=ppc64el riscv64-linux-gnu=riscv64 mips64el-linux-gnuabi64=mips64el
    x86_64=amd64 AMD64=amd64 i386=i386 i486=i386 i586=i386 i686=i386 aarch64=arm64
    arm64=arm64 s390x=s390x ppc64le=ppc64el riscv64=riscv64)
foreach(key IN ITEMS "${CMAKE_LIBRARY_ARCHITECTURE}" "${CMAKE_SYSTEM_PROCESSOR}")
  set(found ${SINEBAR_DEB_ARCHES})
  list(FILTER found INCLUDE REGEX "^${key}=")
  if(key AND found)
    string(REGEX REPLACE ".*=" "" CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${found}")
    break()
  endif()
endforeach()
if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  message(WARNING "No Debian architecture known for ${CMAKE_LIBRARY_ARCHITECTURE} "
                  "${CMAKE_SYSTEM_PROCESSOR}: the packages get dpkg's")
endif()

set(CPACK_PACKAGE_NAME sinebar)
set(CPACK_PACKAGE_VENDOR "The sinebar developers")
set(CPACK_PACKAGE_CONTACT "${SINEBAR_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE sinebar)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program lib dev)
set(SINEBAR_PACKAGE_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME sinebar)
# Multi-Arch: foreign, as the program serves a package of any architecture alike. CPack
# of CMake 3.25 has no setting for the field; it writes each field's value as given, so
# the field goes on the line after Section's.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION "math\nMulti-Arch: foreign")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "sine bar calculator for two cylinders
sinebar asks for the diameter of the larger of two touching cylinders and the
angle to set up, and prints the diameter of the smaller one for a sine bar made
of the two.")
if(NOT SINEBAR_STATIC AND NOT CMAKE_CROSSCOMPILING)
  # Linked against the shared C library: Depends from what the program needs.
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
elseif(NOT SINEBAR_STATIC)
  # The same, read from the program when cpack runs (cmake/cpack_settings.cmake).
  set(CPACK_SINEBAR_PROGRAM ${PROJECT_BINARY_DIR}/sinebar)
endif()

set(SINEBAR_DEB_ABOUT "The prompting library of sinebar: vin asks for a value of one of ten kinds with
a default, vpr shows a value, reals with the fewest decimals, in engineering
notation and with digit grouping.")
set(CPACK_DEBIAN_LIB_PACKAGE_NAME libsinebar1)
set(CPACK_DEBIAN_LIB_DESCRIPTION "console value prompting library (C and C++)
${SINEBAR_DEB_ABOUT}
.
This package holds the shared library.")
# The shared library's symbols file, debian/libsinebar1.symbols as dpkg-gensymbols
# writes it into the package, its shlibs file as dh_makeshlibs writes it (for tools that
# read no symbols file), and the trigger that has ldconfig run once the library is in
# place (no maintainer script). Its Depends is read from the library when cpack runs
# (cmake/cpack_settings.cmake).
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/libsinebar1.symbols symbols REGEX "^[^#]")
list(JOIN symbols "\n" symbols)
string(REPLACE "#PACKAGE#" libsinebar1 symbols "${symbols}\n")
file(WRITE ${PROJECT_BINARY_DIR}/debian/libsinebar1/symbols "${symbols}")
file(WRITE ${PROJECT_BINARY_DIR}/debian/libsinebar1/shlibs
     "libsinebar ${PROJECT_VERSION_MAJOR} libsinebar1 (>= ${PROJECT_VERSION})\n")
file(WRITE ${PROJECT_BINARY_DIR}/debian/libsinebar1/triggers
     "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA
    ${PROJECT_BINARY_DIR}/debian/libsinebar1/shlibs ${PROJECT_BINARY_DIR}/debian/libsinebar1/symbols
    ${PROJECT_BINARY_DIR}/debian/libsinebar1/triggers)
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_SINEBAR_LIBRARY ${PROJECT_BINARY_DIR}/libsinebar.so.${PROJECT_VERSION})
set(CPACK_SINEBAR_CROSS ${CMAKE_CROSSCOMPILING})
# Multi-Arch: same, as the packages of several architectures install together: the
# library's file is in the multiarch folder, and the documents are the same bytes on
# every architecture. (The field goes on the line after Section's, as above.)
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION "libs\nMulti-Arch: same")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libsinebar-dev)
set(CPACK_DEBIAN_DEV_DESCRIPTION "console value prompting library (development files)
${SINEBAR_DEB_ABOUT}
.
This package holds the header, the link to the shared library, the static
libraries, a CMake package (find_package(sinebar)), the pkg-config files and
the manual pages of the calls.")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libsinebar1 (= ${SINEBAR_PACKAGE_VERSION}), libc6-dev | libc-dev")
# Multi-Arch: same, as its files outside the multiarch folder (headers, manual pages,
# documents) are the same bytes on every architecture.
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION "libdevel\nMulti-Arch: same")
# The C++ runtime, when linking the libraries needs it (the .pc file's Libs).
if(SINEBAR_PC_LIBS MATCHES "-lstdc\\+\\+")
  set(CPACK_DEBIAN_DEV_PACKAGE_RECOMMENDS "libstdc++-12-dev | libstdc++-dev")
endif()
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "pkg-config")

# Each package's documents: its copyright (debian/copyright, the one file the Debian
# build takes too), the Debian changelog and the upstream one, compressed as Debian
# keeps them (gzip -9n: no name or time stamp in the bytes). They belong to the packages
# only, not to a `cmake --install` of the tree.
set(SINEBAR_DEBDIR ${PROJECT_BINARY_DIR}/debian)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
configure_file(cmake/debian/changelog.in ${SINEBAR_DEBDIR}/changelog.Debian @ONLY)
foreach(pair IN ITEMS "${SINEBAR_DEBDIR}/changelog.Debian=changelog.Debian"
                      "${PROJECT_SOURCE_DIR}/CHANGELOG.md=changelog")
  string(REGEX MATCH "^[^=]*" from "${pair}")
  string(REGEX MATCH "[^=]*$" to "${pair}")
  execute_process(COMMAND gzip -9n INPUT_FILE ${from} OUTPUT_FILE ${SINEBAR_DEBDIR}/${to}.gz
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# What lintian is told to accept, each with its reason beside it.
set(SINEBAR_OVERRIDES_dev
    "# Not an upload to Debian: there is no bug of an intent to package for it to close.
initial-upload-closes-no-bugs
")
set(SINEBAR_OVERRIDES_program "${SINEBAR_OVERRIDES_dev}")
set(SINEBAR_OVERRIDES_lib "${SINEBAR_OVERRIDES_dev}")
if(SINEBAR_STATIC)
  string(APPEND SINEBAR_OVERRIDES_program
         "# SINEBAR_STATIC on, the source build's default (bench/README.md); the package preset links shared.
statically-linked-binary
")
endif()
foreach(pair IN ITEMS program=sinebar lib=libsinebar1 dev=libsinebar-dev)
  string(REGEX MATCH "^[^=]*" component "${pair}")
  string(REGEX MATCH "[^=]*$" package "${pair}")
  install(FILES debian/copyright ${SINEBAR_DEBDIR}/changelog.Debian.gz
                ${SINEBAR_DEBDIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
  file(WRITE ${SINEBAR_DEBDIR}/${package}.overrides "${SINEBAR_OVERRIDES_${component}}")
  install(FILES ${SINEBAR_DEBDIR}/${package}.overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME ${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# The program and the shared library without their debugging information (the static
# libraries keep theirs).
set(CPACK_STRIP_FILES ON)
# Debian keeps manual pages compressed. The time stamps, and a cross-built program's
# Depends, are set when cpack runs.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/gzip_manpages.cmake)
# The folders CPack makes itself are 0755 as the install's are (cmake/install.cmake), and
# the members of each package get the mode dpkg-deb gives them, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_modes.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_settings.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
