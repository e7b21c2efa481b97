# Read by cpack once for each generator it runs, with CPACK_GENERATOR set
# to that one: only the Debian package gets Debian's own files.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_SCRIPTS ${CPACK_ZARN_SOURCE_DIR}/packaging/debian-files.cmake)
endif()
