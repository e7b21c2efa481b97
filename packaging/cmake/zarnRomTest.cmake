# The test of zarn_add_rom_test, run as cmake -P with the -D values that
# zarnConfig.cmake passes: zarn-sim runs ROM with OPTIONS; the test passes
# when it exits 0 and its standard output is the text of EXPECTED. When it
# is not, the expected and the actual output are shown, and the first line
# where they differ.
cmake_policy(VERSION 3.22)

# The first line (from 1) where the texts a and b differ, with both lines,
# into out.
function(zarn_first_difference a b out)
  # A last line end ends the last line; it begins no line of its own.
  string(REGEX REPLACE "\n$" "" a "${a}")
  string(REGEX REPLACE "\n$" "" b "${b}")
  string(REPLACE ";" "\\;" a "${a}")
  string(REPLACE ";" "\\;" b "${b}")
  string(REPLACE "\n" ";" a_lines "${a}")
  string(REPLACE "\n" ";" b_lines "${b}")
  list(LENGTH a_lines a_count)
  list(LENGTH b_lines b_count)
  set(line 0)
  while(line LESS a_count OR line LESS b_count)
    math(EXPR number "${line} + 1")
    if(line GREATER_EQUAL a_count)
      list(GET b_lines ${line} got)
      set(${out} "line ${number}: the expected output has ended; the actual has '${got}'" PARENT_SCOPE)
      return()
    elseif(line GREATER_EQUAL b_count)
      list(GET a_lines ${line} want)
      set(${out} "line ${number}: expected '${want}'; the actual output has ended" PARENT_SCOPE)
      return()
    endif()
    list(GET a_lines ${line} want)
    list(GET b_lines ${line} got)
    if(NOT want STREQUAL got)
      set(${out} "line ${number}: expected '${want}', actual '${got}'" PARENT_SCOPE)
      return()
    endif()
    set(line ${number})
  endwhile()
  set(${out} "the end: one of them has no line end after its last line" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${ZARN_SIM}" ${OPTIONS} --rom "${ROM}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE report)
if(NOT report STREQUAL "")
  # As zarn-sim wrote it, its own line ends included.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo_append "${report}")
endif()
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
    zarn_first_difference("${expected}" "${output}" where)
    # Each shown as its lines, the last one ended.
    foreach(text expected output)
      set(shown_${text} "${${text}}")
      if(NOT shown_${text} STREQUAL "" AND NOT shown_${text} MATCHES "\n$")
        string(APPEND shown_${text} "\n")
      endif()
    endforeach()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo_append
      "--- expected (${EXPECTED}):\n${shown_expected}--- actual (zarn-sim):\n${shown_output}--- first difference at ${where}\n")
    set(failure "the output is not that of ${EXPECTED}")
  endif()
endif()
if(NOT failure STREQUAL "")
  message(FATAL_ERROR "${failure}")
endif()
