# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE), for what is known only then.
#
# Every file in the packages gets the release date's time stamp (CPACK_SINEBAR_EPOCH,
# cmake/package.cmake) unless the caller gives one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SINEBAR_EPOCH})
endif()

# The newest version of the C library that the symbols of an ELF file name, as
# "libc6 (>= VERSION)"; it may need nothing but the C library and its math library, both
# in libc6 (and the dynamic loader, for a shared library's thread-locals).
function(sinebar_libc_depends file out)
  execute_process(COMMAND readelf -dW --version-info ${file}
                  OUTPUT_VARIABLE elf COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${elf}")
  list(TRANSFORM needed REPLACE "Shared library: \\[(.*)\\]" "\\1")
  list(FILTER needed EXCLUDE REGEX "^(libc\\.so\\.6|libm\\.so\\.6|ld-linux[^/]*\\.so\\.[0-9]+|ld64\\.so\\.[0-9]+)$")
  if(needed)
    message(FATAL_ERROR "${file} needs ${needed}: no package known for it")
  endif()
  string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" versions "${elf}")
  set(newest 2.0)
  foreach(version IN LISTS versions)
    string(REPLACE "Name: GLIBC_" "" version "${version}")
    if(version VERSION_GREATER newest)
      set(newest ${version})
    endif()
  endforeach()
  set(${out} "libc6 (>= ${newest})" PARENT_SCOPE)
endfunction()

# A cross-built program's Depends (CPACK_SINEBAR_PROGRAM is set then): dpkg-shlibdeps
# knows the build machine's libraries only.
if(CPACK_SINEBAR_PROGRAM AND CPACK_GENERATOR STREQUAL "DEB")
  sinebar_libc_depends(${CPACK_SINEBAR_PROGRAM} CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS)
endif()

# The shared library's Depends: from dpkg-shlibdeps, as debhelper has it, in a native
# build; read from its symbol versions in a cross build. (CPack's own reading would also
# give the package maintainer scripts that call ldconfig, where its trigger does.)
if(CPACK_SINEBAR_LIBRARY AND CPACK_GENERATOR STREQUAL "DEB")
  if(CPACK_SINEBAR_CROSS)
    sinebar_libc_depends(${CPACK_SINEBAR_LIBRARY} CPACK_DEBIAN_LIB_PACKAGE_DEPENDS)
  else()
    set(dir ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
    file(MAKE_DIRECTORY ${dir}/debian)
    file(WRITE ${dir}/debian/control "Source: sinebar\n\nPackage: libsinebar1\nArchitecture: any\n")
    execute_process(COMMAND dpkg-shlibdeps -O ${CPACK_SINEBAR_LIBRARY} WORKING_DIRECTORY ${dir}
                    OUTPUT_VARIABLE found ERROR_VARIABLE errors COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCH "shlibs:Depends=([^\n]*)" found "${found}")
    if(NOT CMAKE_MATCH_1)
      message(FATAL_ERROR "dpkg-shlibdeps gave no Depends for ${CPACK_SINEBAR_LIBRARY}: ${errors}")
    endif()
    set(CPACK_DEBIAN_LIB_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
  endif()
endif()
