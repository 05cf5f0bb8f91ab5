# Installation, in two components that are also the two Debian packages:
# - program: the program and its manual page;
# - dev: the public header and the version header under include/sinebar, the static
#   libraries with a CMake package (find_package(sinebar) gives sinebar::prompt) and a
#   pkg-config file for builds without CMake, C programs included, and the manual pages
#   of the calls.
# The runtime's own headers are internal: a program includes prompt/prompt.h alone, which
# includes prompt/typed.h.
#
# Libraries go to the multiarch folder (lib/x86_64-linux-gnu) where the compiler has one,
# whatever the prefix: Debian's linker, pkg-config and CMake search it under /usr and
# /usr/local alike, and packages of several architectures can then be installed together.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (lib)")
endif()
include(GNUInstallDirs)
# Folders made by the install are 0755 whatever the umask, as files are given their
# modes by the rules below: the same tree installed by two users gives the same modes.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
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
# rt_conflush(3) is rt_fpinit(3): a symbolic link in the source tree, which man -l follows
# from anywhere, and installed as the page that sources the other from the same manual
# tree, as the packages keep such a page.
file(WRITE ${PROJECT_BINARY_DIR}/man3/rt_conflush.3 ".so man3/rt_fpinit.3\n")
install(FILES man/cf.3 man/ndec.3 ${PROJECT_BINARY_DIR}/man3/rt_conflush.3 man/rt_fpinit.3
        man/vin.3 man/vinr.3 man/vpr.3 man/vpru.3
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT dev)

install(TARGETS sinebar_runtime sinebar_prompt EXPORT sinebarTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(FILES prompt/prompt.h prompt/typed.h ${PROJECT_BINARY_DIR}/include/prompt/version.h
  DESTINATION ${SINEBAR_INCLUDEDIR}/prompt COMPONENT dev)

install(EXPORT sinebarTargets NAMESPACE sinebar:: DESTINATION ${SINEBAR_CMAKEDIR} COMPONENT dev)
configure_package_config_file(cmake/sinebarConfig.cmake.in
  ${PROJECT_BINARY_DIR}/sinebarConfig.cmake INSTALL_DESTINATION ${SINEBAR_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/sinebarConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/sinebarConfig.cmake
  ${PROJECT_BINARY_DIR}/sinebarConfigVersion.cmake DESTINATION ${SINEBAR_CMAKEDIR} COMPONENT dev)

# The .pc file is written when it is installed, with that install's prefix (/usr in the
# packages, the --prefix of `cmake --install`), so that its paths are plain absolute
# ones. Libs names what linking the static libraries needs beyond the libraries
# themselves: a static library has no shared object to bring it along, so a program
# linked with `pkg-config --libs` alone (no --static) gets it too.
set(SINEBAR_PC_LIBS)
foreach(target sinebar_prompt sinebar_runtime)
  get_target_property(needed ${target} INTERFACE_LINK_LIBRARIES)
  foreach(item IN LISTS needed)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "-NOTFOUND$" OR item MATCHES "^sinebar_")
      continue()
    elseif(item MATCHES "^-")
      list(APPEND SINEBAR_PC_LIBS "${item}")
    elseif(item MATCHES "^[A-Za-z0-9_.+-]+$" AND NOT TARGET ${item})
      list(APPEND SINEBAR_PC_LIBS "-l${item}")
    else()
      message(FATAL_ERROR "sinebar.pc: no pkg-config form for ${target}'s link item ${item}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES SINEBAR_PC_LIBS)
list(PREPEND SINEBAR_PC_LIBS "")  # a blank before the first one, none when there is none
list(JOIN SINEBAR_PC_LIBS " " SINEBAR_PC_LIBS)
# The file with all but the prefix filled in now. At install time it is filled in a
# folder of that destination's own, as several installs of one tree may run at once.
set(SINEBAR_PC_PREFIX "@SINEBAR_PC_PREFIX@")
configure_file(cmake/sinebar.pc.in ${PROJECT_BINARY_DIR}/pc/sinebar.pc.in @ONLY)
install(CODE "set(SINEBAR_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
string(MD5 pc_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
configure_file(\"${PROJECT_BINARY_DIR}/pc/sinebar.pc.in\"
               \"${PROJECT_BINARY_DIR}/pc/\${pc_dir}/sinebar.pc\" @ONLY)
file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${SINEBAR_PCDIR}\" TYPE FILE
     FILES \"${PROJECT_BINARY_DIR}/pc/\${pc_dir}/sinebar.pc\")" COMPONENT dev)
