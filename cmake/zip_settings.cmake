# Read by cpack before it packs the Windows zip (CPACK_PROJECT_CONFIG_FILE): unless the
# caller gives SOURCE_DATE_EPOCH, every entry gets the time of the source tree's commit,
# so that two packings of one commit give the same bytes. A tree that is not a git
# clone (an unpacked source tarball) keeps the times of its files.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_SINEBAR_SOURCE}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE status)
  if(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  else()
    message(WARNING "${CPACK_SINEBAR_SOURCE} is not a git clone: the zip keeps the files' times")
  endif()
endif()
