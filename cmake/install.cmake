# Installation, in two components that are also the two Debian packages:
# - program: the program and its manual page;
# - dev: the public header and the version header under include/sinebar, the static
#   libraries with a CMake package (find_package(sinebar) gives sinebar::prompt) and a
#   pkg-config file for builds without CMake, C programs included, and the manual pages
#   of the calls.
# The runtime's own headers are internal: a program includes prompt/prompt.h alone.
#
# Libraries go to the multiarch folder (lib/x86_64-linux-gnu) where the compiler has one,
# whatever the prefix: Debian's linker, pkg-config and CMake search it under /usr and
# /usr/local alike, and packages of several architectures can then be installed together.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (lib)")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SINEBAR_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/sinebar)
set(SINEBAR_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/sinebar)
set(SINEBAR_PCDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# No build folder in what is installed: the debugging information of the libraries and
# the program names their sources relative to the source and build trees, so that two
# builds of one tree in different folders give the same bytes. The build tree, which may
# lie inside the source tree, comes last: the last prefix that matches is the one taken.
foreach(target sinebar_runtime sinebar_prompt sinebar)
  target_compile_options(${target} PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                                           -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endforeach()

set_target_properties(sinebar_runtime PROPERTIES EXPORT_NAME runtime)
set_target_properties(sinebar_prompt PROPERTIES EXPORT_NAME prompt)
target_include_directories(sinebar_runtime PUBLIC $<INSTALL_INTERFACE:${SINEBAR_INCLUDEDIR}>)

install(TARGETS sinebar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES man/sinebar.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES man/cf.3 man/ndec.3 man/rt_conflush.3 man/rt_fpinit.3 man/vin.3 man/vpr.3
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT dev)

install(TARGETS sinebar_runtime sinebar_prompt EXPORT sinebarTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(FILES prompt/prompt.h ${PROJECT_BINARY_DIR}/include/prompt/version.h
  DESTINATION ${SINEBAR_INCLUDEDIR}/prompt COMPONENT dev)

install(EXPORT sinebarTargets NAMESPACE sinebar:: DESTINATION ${SINEBAR_CMAKEDIR} COMPONENT dev)
configure_package_config_file(cmake/sinebarConfig.cmake.in
  ${PROJECT_BINARY_DIR}/sinebarConfig.cmake INSTALL_DESTINATION ${SINEBAR_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/sinebarConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/sinebarConfig.cmake
  ${PROJECT_BINARY_DIR}/sinebarConfigVersion.cmake DESTINATION ${SINEBAR_CMAKEDIR} COMPONENT dev)

# The .pc file finds the prefix from its own place, so the installed tree can be moved
# (or installed with --prefix or DESTDIR) and still be right.
file(RELATIVE_PATH SINEBAR_PC_PREFIX /root/${SINEBAR_PCDIR} /root)
string(REGEX REPLACE "/$" "" SINEBAR_PC_PREFIX "${SINEBAR_PC_PREFIX}")
configure_file(cmake/sinebar.pc.in ${PROJECT_BINARY_DIR}/sinebar.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/sinebar.pc DESTINATION ${SINEBAR_PCDIR} COMPONENT dev)
