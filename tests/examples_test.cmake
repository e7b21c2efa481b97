# Keeps every example's ROM as committed: compiles each examples/<name>.zsf
# with the examples' ZARN.HED in a scratch directory, then requires exit
# status 0, a console free of messages, and a ROM equal byte for byte to
# examples/<name>.rom.
#   cmake -DZARN=<zarn binary> -DEXAMPLES=<examples dir> -DWORK=<scratch dir>
#         -P examples_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${EXAMPLES}/ZARN.HED" DESTINATION "${WORK}")
file(WRITE "${WORK}/no-keys" "")
file(GLOB sources "${EXAMPLES}/*.zsf")
if(NOT sources)
  message(FATAL_ERROR "no examples in ${EXAMPLES}")
endif()

set(failed "")
foreach(source IN LISTS sources)
  get_filename_component(name "${source}" NAME_WE)
  file(COPY "${source}" DESTINATION "${WORK}")
  execute_process(COMMAND "${ZARN}" "${name}"
                  WORKING_DIRECTORY "${WORK}"
                  INPUT_FILE "${WORK}/no-keys"
                  OUTPUT_VARIABLE console
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(APPEND failed "${name}: exit status ${status}")
  elseif(console MATCHES "<--|Press any key|must be in|Can't find|List empty|No END|Missing name|too large")
    list(APPEND failed "${name}: the compile reported a message:\n${console}")
  elseif(NOT EXISTS "${EXAMPLES}/${name}.rom")
    list(APPEND failed "${name}: examples/${name}.rom is not committed")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                            "${WORK}/${name}.rom" "${EXAMPLES}/${name}.rom"
                    RESULT_VARIABLE differs)
    if(differs)
      list(APPEND failed "${name}: ROM differs from examples/${name}.rom")
    endif()
  endif()
endforeach()

if(failed)
  list(JOIN failed "\n" report)
  message(FATAL_ERROR "${report}")
endif()
list(LENGTH sources count)
message(STATUS "${count} examples compile to their committed ROMs")
