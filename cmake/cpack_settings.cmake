# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE), for what is known only then.
#
# Every file in the packages gets the release date's time stamp (CPACK_SINEBAR_EPOCH,
# cmake/package.cmake) unless the caller gives one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SINEBAR_EPOCH})
endif()

# A cross-built program's Depends (CPACK_SINEBAR_PROGRAM is set then): dpkg-shlibdeps
# knows the build machine's libraries only. The program may need the C library and its
# math library, both in libc6, at the newest version of the C library its symbols name.
if(CPACK_SINEBAR_PROGRAM AND CPACK_GENERATOR STREQUAL "DEB")
  execute_process(COMMAND readelf -dW --version-info ${CPACK_SINEBAR_PROGRAM}
                  OUTPUT_VARIABLE elf COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${elf}")
  list(TRANSFORM needed REPLACE "Shared library: \\[(.*)\\]" "\\1")
  list(REMOVE_ITEM needed libc.so.6 libm.so.6)
  if(needed)
    message(FATAL_ERROR "${CPACK_SINEBAR_PROGRAM} needs ${needed}: no package known for it")
  endif()
  string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" versions "${elf}")
  set(newest 2.0)
  foreach(version IN LISTS versions)
    string(REPLACE "Name: GLIBC_" "" version "${version}")
    if(version VERSION_GREATER newest)
      set(newest ${version})
    endif()
  endforeach()
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "libc6 (>= ${newest})")
endif()
