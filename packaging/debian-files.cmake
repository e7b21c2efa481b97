# Run by cpack while it stages the Debian package, which it does with
# DESTDIR set to the staging folder: adds the copyright file and the
# changelog to the package's documentation, and the lintian overrides.
set(prefix ${CPACK_PACKAGING_INSTALL_PREFIX})
set(made ${CPACK_ZARN_DEBIAN_DIR})

# Debian wants the changelog compressed as hard as gzip can, and without a
# time stamp, so that the same changelog gives the same package.
if(NOT CPACK_ZARN_GZIP)
  message(FATAL_ERROR "the Debian package needs gzip for its changelog")
endif()
execute_process(COMMAND ${CPACK_ZARN_GZIP} -9n -c ${CPACK_ZARN_SOURCE_DIR}/packaging/changelog
                OUTPUT_FILE ${made}/changelog.gz
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on packaging/changelog")
endif()

file(INSTALL ${made}/copyright ${made}/changelog.gz
     DESTINATION ${prefix}/${CPACK_ZARN_DOCDIR})
if(EXISTS ${made}/lintian)
  file(INSTALL ${made}/lintian/ DESTINATION ${prefix}/share/lintian/overrides)
endif()
