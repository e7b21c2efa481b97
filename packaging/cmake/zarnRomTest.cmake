# The test of zarn_add_rom_test, run as cmake -P with the -D values that
# zarnConfig.cmake passes: zarn-sim runs ROM with OPTIONS; the test passes
# when it exits 0 and its standard output is the text of EXPECTED.

execute_process(COMMAND "${ZARN_SIM}" ${OPTIONS} --rom "${ROM}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE report)
message("${report}")
set(failure "")
if(NOT EXISTS "${ROM}")
  set(failure "no ROM ${ROM}: build the project first")
elseif(NOT status EQUAL 0)
  set(failure "zarn-sim exits with ${status}")
else()
  file(READ "${EXPECTED}" expected)
  string(REPLACE "\r\n" "\n" expected "${expected}")
  string(REPLACE "\r\n" "\n" output "${output}")
  if(NOT output STREQUAL expected)
    set(failure "the output is not that of ${EXPECTED}:\n${output}")
  endif()
endif()
if(NOT failure STREQUAL "")
  message(FATAL_ERROR "${failure}")
endif()
