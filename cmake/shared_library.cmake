# libsinebar.so.1: the prompting library and its runtime as one shared library, for the
# programs, plugins and language bindings that take it from the system and get its
# fixes without a rebuild.
#
# Both archives are built from position-independent code with hidden visibility, and the
# shared library from their objects: only the entry points that prompt/prompt.h declares
# have default visibility, and libsinebar.map exports them, each in the version node of
# the release that brought it. No table or C++ name is exported. The thread-local state
# of the console's lock then takes the model of position-independent code (global or
# local dynamic), which a library loaded by dlopen can use; the linker turns it back
# into local-exec where an archive is linked into a program. A shared object may take
# the archives in too, with a console of its own.
#
# The console writes out its buffer in an exit handler that names code of the library:
# the library is never unloaded (-z nodelete), so a host that loads a plugin linked with
# it and unloads the plugin still finds the handler at exit. A shared object linked with
# the archives needs the same, which sinebar::prompt_static and sinebar-static.pc give.
set_target_properties(sinebar_runtime sinebar_prompt PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  C_VISIBILITY_PRESET hidden
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
set(SINEBAR_NODELETE LINKER:-z,nodelete)
# On x86-64 the thread-locals are reached through TLS descriptors where the compiler has
# them: in the shared library an access is then a load where a __tls_get_addr call would
# be, and the calls of a program with threads cost 5 to 7 % more than from the archives
# of 1.0.0 where __tls_get_addr made it 11 to 15 % (single-threaded calls touch no
# thread-local).
include(CheckCXXCompilerFlag)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$" AND NOT WIN32)
  check_cxx_compiler_flag(-mtls-dialect=gnu2 SINEBAR_HAVE_TLS_DESCRIPTORS)
  if(SINEBAR_HAVE_TLS_DESCRIPTORS)
    target_compile_options(sinebar_runtime PRIVATE -mtls-dialect=gnu2)
  endif()
endif()

set(SINEBAR_MAP ${PROJECT_SOURCE_DIR}/cmake/libsinebar.map)
add_library(sinebar_shared SHARED $<TARGET_OBJECTS:sinebar_runtime> $<TARGET_OBJECTS:sinebar_prompt>)
add_dependencies(sinebar_shared sinebar_runtime sinebar_prompt)
set_target_properties(sinebar_shared PROPERTIES
  OUTPUT_NAME sinebar
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  EXPORT_NAME prompt
  # The objects need nothing of the C++ library (tests/scripts/nocxx.sh): linked as C, the
  # library depends on the C library alone.
  LINKER_LANGUAGE C
  LINK_DEPENDS ${SINEBAR_MAP})
target_include_directories(sinebar_shared INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}> $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>)
target_link_libraries(sinebar_shared PRIVATE ${SINEBAR_RUNTIME_LIBM})
target_compile_features(sinebar_shared INTERFACE cxx_std_17 c_std_11)

# On Windows, libsinebar.dll with its import library libsinebar.dll.a: a module
# definition file made from the map exports the same calls (PE has no symbol versions
# and no visibility), and the MinGW runtime goes in statically, so that the DLL needs
# the C library (msvcrt) and kernel32 alone, as the archives do.
if(WIN32)
  file(STRINGS ${SINEBAR_MAP} calls REGEX "^    [A-Za-z_][A-Za-z0-9_]*;$")
  list(TRANSFORM calls REPLACE "^ *([A-Za-z0-9_]+);$" "  \\1")
  list(JOIN calls "\n" calls)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/libsinebar.def CONTENT "EXPORTS\n${calls}\n")
  target_sources(sinebar_shared PRIVATE ${PROJECT_BINARY_DIR}/libsinebar.def)
  target_link_options(sinebar_shared PRIVATE -static $<$<BOOL:${SINEBAR_WERROR}>:LINKER:--fatal-warnings>)
  return()
endif()
# A name in the map that the objects do not define fails the link. CMake names the C++
# library of the objects' compiler among the libraries; --as-needed keeps it, and the
# math library, out where no symbol of theirs is used (libc++ would be needed otherwise).
target_link_options(sinebar_shared PRIVATE LINKER:--version-script=${SINEBAR_MAP} LINKER:--no-undefined-version
                    ${SINEBAR_NODELETE} LINKER:--as-needed
                    $<$<BOOL:${SINEBAR_WERROR}>:LINKER:--fatal-warnings>)
# Every symbol resolved when it is linked, but where a sanitizer's runtime is left to the
# program.
if(NOT SINEBAR_SANITIZE AND NOT SINEBAR_FUZZ)
  target_link_options(sinebar_shared PRIVATE LINKER:--no-undefined)
endif()
