# Read by cpack before it packs: every file in the packages gets the release date's time
# stamp (CPACK_SINEBAR_EPOCH, cmake/package.cmake) unless the caller gives one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SINEBAR_EPOCH})
endif()
