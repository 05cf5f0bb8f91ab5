# Installation, in two components that are also the two Debian packages:
# - program: the program and its manual page;
# - lib: the shared library, libsinebar.so.1 (on Windows libsinebar.dll, whose import
#   library goes with dev);
# - dev: the public header and the version header under include/sinebar, the link
#   libsinebar.so, the static libraries, a CMake package (find_package(sinebar) gives
#   sinebar::prompt, the shared library, and sinebar::prompt_static, the archives) and
#   two pkg-config modules for builds without CMake, C programs included (sinebar, the
#   shared library; sinebar-static, the archives), and the manual pages of the calls.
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

set_target_properties(sinebar_runtime PROPERTIES EXPORT_NAME runtime_static)
set_target_properties(sinebar_prompt PROPERTIES EXPORT_NAME prompt_static)
target_include_directories(sinebar_runtime PUBLIC $<INSTALL_INTERFACE:${SINEBAR_INCLUDEDIR}>)
# A shared object that takes the archives in stays loaded to the end of the process, as
# the shared library does (cmake/shared_library.cmake): the console's exit handler is in
# it.
if(NOT WIN32)
  target_link_options(sinebar_prompt INTERFACE $<INSTALL_INTERFACE:LINKER:-z,nodelete>)
endif()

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
if(TARGET sinebar_shared)
  target_include_directories(sinebar_shared INTERFACE $<INSTALL_INTERFACE:${SINEBAR_INCLUDEDIR}>)
  # A shared library is not a program: 0644, as Debian's policy has it. On Windows the
  # DLL goes beside the program, its import library beside the archives.
  install(TARGETS sinebar_shared EXPORT sinebarTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib NAMELINK_COMPONENT dev
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT lib
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
endif()
install(FILES prompt/prompt.h prompt/typed.h ${PROJECT_BINARY_DIR}/include/prompt/version.h
  DESTINATION ${SINEBAR_INCLUDEDIR}/prompt COMPONENT dev)

install(EXPORT sinebarTargets NAMESPACE sinebar:: DESTINATION ${SINEBAR_CMAKEDIR} COMPONENT dev)
configure_package_config_file(cmake/sinebarConfig.cmake.in
  ${PROJECT_BINARY_DIR}/sinebarConfig.cmake INSTALL_DESTINATION ${SINEBAR_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/sinebarConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/sinebarConfig.cmake
  ${PROJECT_BINARY_DIR}/sinebarConfigVersion.cmake DESTINATION ${SINEBAR_CMAKEDIR} COMPONENT dev)

# Two pkg-config modules: sinebar links the shared library, sinebar-static the archives
# (--static cannot choose: -lsinebar finds the shared library first). The .pc files are
# written when they are installed, with that install's prefix (/usr in the packages, the
# --prefix of `cmake --install`), so that their paths are plain absolute ones.
# sinebar-static's Libs names what linking the archives needs beyond them: an archive
# has no shared object to bring it along, so a program linked with `pkg-config --libs`
# alone (no --static) gets it too. Where there is no shared library (Windows), sinebar
# links the archives as well.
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
list(PREPEND SINEBAR_PC_LIBS -lsinebar_prompt -lsinebar_runtime)
if(NOT WIN32)
  # A shared object that takes the archives in stays loaded, as sinebar::prompt_static.
  list(PREPEND SINEBAR_PC_LIBS -Wl,-z,nodelete)
endif()
list(JOIN SINEBAR_PC_LIBS " " SINEBAR_PC_ARCHIVES)
# Each file with all but the prefix filled in now. At install time it is filled in a
# folder of that destination's own, as several installs of one tree may run at once.
set(SINEBAR_PC_PREFIX "@SINEBAR_PC_PREFIX@")
set(SINEBAR_PC_FILES sinebar sinebar-static)
foreach(module IN LISTS SINEBAR_PC_FILES)
  set(SINEBAR_PC_NAME ${module})
  if(module STREQUAL sinebar AND TARGET sinebar_shared)
    set(SINEBAR_PC_WHAT "the shared library")
    set(SINEBAR_PC_LINK -lsinebar)
  else()
    set(SINEBAR_PC_WHAT "the static libraries")
    set(SINEBAR_PC_LINK "${SINEBAR_PC_ARCHIVES}")
  endif()
  configure_file(cmake/sinebar.pc.in ${PROJECT_BINARY_DIR}/pc/${module}.pc.in @ONLY)
  install(CODE "set(SINEBAR_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
string(MD5 pc_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
configure_file(\"${PROJECT_BINARY_DIR}/pc/${module}.pc.in\"
               \"${PROJECT_BINARY_DIR}/pc/\${pc_dir}/${module}.pc\" @ONLY)
file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${SINEBAR_PCDIR}\" TYPE FILE
     FILES \"${PROJECT_BINARY_DIR}/pc/\${pc_dir}/${module}.pc\")" COMPONENT dev)
endforeach()
