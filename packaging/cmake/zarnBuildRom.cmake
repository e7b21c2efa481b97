# One build step of zarn_add_rom, run as cmake -P with the -D values that
# zarnConfig.cmake passes: copies SOURCE and HEADER into FOLDER as
# NAME.zsf and ZARN.HED, runs zarn-check and then zarn there, and joins
# HEAD, the ROM and TAIL into OUTPUT. On any failure OUTPUT is removed, so
# nothing downstream picks up a ROM with mistakes in it.

file(MAKE_DIRECTORY "${FOLDER}")
file(REMOVE "${FOLDER}/${NAME}.rom")
configure_file("${SOURCE}" "${FOLDER}/${NAME}.zsf" COPYONLY)
configure_file("${HEADER}" "${FOLDER}/ZARN.HED" COPYONLY)
set(failure "")

# zarn-check names the copies; the diagnostics name the originals instead,
# the way a C compiler names the files of the source tree.
execute_process(COMMAND "${ZARN_CHECK}" ${CHECK_OPTIONS} "${NAME}"
  WORKING_DIRECTORY "${FOLDER}"
  INPUT_FILE "${NULL}"
  RESULT_VARIABLE status
  ERROR_VARIABLE diagnostics)
if(NOT diagnostics STREQUAL "")
  string(REPLACE "\n${NAME}.zsf:" "\n${SOURCE}:" diagnostics "\n${diagnostics}")
  string(REPLACE "\nZARN.HED:" "\n${HEADER}:" diagnostics "${diagnostics}")
  string(STRIP "${diagnostics}" diagnostics)
  message("${diagnostics}")
endif()
if(NOT status EQUAL 0)
  set(failure "zarn-check rejects ${SOURCE}; no ${NAME}.vhd made")
endif()

# zarn echoes the source as it compiles; its console is kept in NAME.log
# and shown only when the compile fails. It never waits for a key here.
if(failure STREQUAL "")
  execute_process(COMMAND "${ZARN}" "${NAME}"
    WORKING_DIRECTORY "${FOLDER}"
    INPUT_FILE "${NULL}"
    OUTPUT_FILE "${FOLDER}/${NAME}.log"
    ERROR_FILE "${FOLDER}/${NAME}.log"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT EXISTS "${FOLDER}/${NAME}.rom")
    file(READ "${FOLDER}/${NAME}.log" console)
    message("${console}")
    set(failure "zarn failed on ${SOURCE} with status ${status}; no ${NAME}.vhd made")
  endif()
endif()

# Byte for byte, and renamed into place only when whole.
if(failure STREQUAL "")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${HEAD}" "${FOLDER}/${NAME}.rom" "${TAIL}"
    OUTPUT_FILE "${OUTPUT}.part"
    RESULT_VARIABLE status)
  if(status EQUAL 0)
    file(RENAME "${OUTPUT}.part" "${OUTPUT}")
  else()
    file(REMOVE "${OUTPUT}.part")
    set(failure "cannot join ${HEAD}, ${NAME}.rom and ${TAIL}")
  endif()
endif()

if(NOT failure STREQUAL "")
  file(REMOVE "${OUTPUT}")
  # cmake -P has a quiet exit only from 3.29 on.
  if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.29)
    message("${failure}")
    cmake_language(EXIT 1)
  endif()
  message(FATAL_ERROR "${failure}")
endif()
