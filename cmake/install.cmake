# Installation: the program and its manual page, the headers under include/sinebar, the
# static libraries with a CMake package (find_package(sinebar) gives sinebar::prompt) and
# a pkg-config file for builds without CMake, C programs included.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SINEBAR_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/sinebar)
set(SINEBAR_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/sinebar)
set(SINEBAR_PCDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set_target_properties(sinebar_runtime PROPERTIES EXPORT_NAME runtime)
set_target_properties(sinebar_prompt PROPERTIES EXPORT_NAME prompt)
target_include_directories(sinebar_runtime PUBLIC $<INSTALL_INTERFACE:${SINEBAR_INCLUDEDIR}>)

install(TARGETS sinebar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES app/sinebar.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(TARGETS sinebar_runtime sinebar_prompt EXPORT sinebarTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES prompt/prompt.h ${PROJECT_BINARY_DIR}/include/prompt/version.h
  DESTINATION ${SINEBAR_INCLUDEDIR}/prompt)
install(DIRECTORY runtime/ DESTINATION ${SINEBAR_INCLUDEDIR}/runtime FILES_MATCHING PATTERN "*.h")

install(EXPORT sinebarTargets NAMESPACE sinebar:: DESTINATION ${SINEBAR_CMAKEDIR})
configure_package_config_file(cmake/sinebarConfig.cmake.in
  ${PROJECT_BINARY_DIR}/sinebarConfig.cmake INSTALL_DESTINATION ${SINEBAR_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/sinebarConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/sinebarConfig.cmake
  ${PROJECT_BINARY_DIR}/sinebarConfigVersion.cmake DESTINATION ${SINEBAR_CMAKEDIR})

# The .pc file finds the prefix from its own place, so the installed tree can be moved
# (or installed with --prefix or DESTDIR) and still be right.
file(RELATIVE_PATH SINEBAR_PC_PREFIX /root/${SINEBAR_PCDIR} /root)
string(REGEX REPLACE "/$" "" SINEBAR_PC_PREFIX "${SINEBAR_PC_PREFIX}")
configure_file(cmake/sinebar.pc.in ${PROJECT_BINARY_DIR}/sinebar.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/sinebar.pc DESTINATION ${SINEBAR_PCDIR})
