# The Windows package: one zip made by CPack (`cpack -G ZIP`, or `cpack` in a Windows
# tree), holding what the install puts under its prefix (cmake/install.cmake): the
# program, the DLL and its import library, the static libraries, the headers, the CMake
# package and the pkg-config files,
# and the manual pages, beside the roff sources as UTF-8 text with CR LF line ends in
# share/doc/sinebar/, with the licence, the read-me and the change log. It unpacks
# anywhere: the CMake package finds itself from where it lies, and so does the .pc file
# (its prefix is ${pcfiledir}/../.., which pkg-config and pkgconf both read).

# The manual pages as text, by groff (Debian's groff-base, which man-db needs).
find_program(SINEBAR_GROFF groff)
file(GLOB sinebar_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.[1-9])
set(sinebar_page_texts)
if(SINEBAR_GROFF)
  foreach(page IN LISTS sinebar_pages)
    get_filename_component(name ${page} NAME)
    set(text ${PROJECT_BINARY_DIR}/man-text/${name}.txt)
    add_custom_command(OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -DGROFF=${SINEBAR_GROFF} -DPAGE=${page} -DTEXT=${text}
              -P ${CMAKE_CURRENT_LIST_DIR}/windows_manpage.cmake
      DEPENDS ${page} ${CMAKE_CURRENT_LIST_DIR}/windows_manpage.cmake VERBATIM)
    list(APPEND sinebar_page_texts ${text})
  endforeach()
  add_custom_target(sinebar_manpage_texts ALL DEPENDS ${sinebar_page_texts})
  install(FILES ${sinebar_page_texts} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT dev)
else()
  message(STATUS "groff not found: the Windows zip holds the manual pages as roff only")
endif()
install(FILES LICENSE README.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT program)

# After the .pc files' own install rules: its prefix made each file's own place.
foreach(module IN LISTS SINEBAR_PC_FILES)
  install(CODE "file(READ \"\${CMAKE_INSTALL_PREFIX}/${SINEBAR_PCDIR}/${module}.pc\" pc)
string(REGEX REPLACE \"(^|\\n)prefix=[^\\n]*\" \"\\\\1prefix=\\\${pcfiledir}/../..\" pc \"\${pc}\")
file(WRITE \"\${CMAKE_INSTALL_PREFIX}/${SINEBAR_PCDIR}/${module}.pc\" \"\${pc}\")" COMPONENT dev)
endforeach()

set(CPACK_PACKAGE_NAME sinebar)
set(CPACK_PACKAGE_VENDOR "The sinebar developers")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_COMPONENTS_ALL program lib dev)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)  # one zip with all three
# The program and the DLL without their debugging information (a Release build, as
# .ci/windows makes the zip from, has none in the archives either).
set(CPACK_STRIP_FILES ON)
# Every entry of the zip gets the time of the source's commit (cmake/zip_settings.cmake),
# so that two packings of one tree give the same bytes.
set(CPACK_SINEBAR_SOURCE ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/zip_settings.cmake)
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)
