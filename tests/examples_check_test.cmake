# zarn-check --werror passes every program under examples/, each with the
# ZARN.HED of its own folder or else examples/ZARN.HED: among them
# examples/hw/programs/nested.zsf, whose odds leaves a BEGIN ... AGAIN loop
# by a WHILE that a THEN after the AGAIN resolves.
#   cmake -DCHECK=<zarn-check binary> -DEXAMPLES=<examples dir> -DWORK=<scratch dir>
#         -P examples_check_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(GLOB_RECURSE sources "${EXAMPLES}/*.zsf")
if(NOT sources)
  message(FATAL_ERROR "no examples in ${EXAMPLES}")
endif()

set(failed "")
foreach(source IN LISTS sources)
  get_filename_component(name "${source}" NAME_WE)
  get_filename_component(folder "${source}" DIRECTORY)
  set(header "${folder}/ZARN.HED")
  if(NOT EXISTS "${header}")
    set(header "${EXAMPLES}/ZARN.HED")
  endif()
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  file(COPY "${source}" "${header}" DESTINATION "${WORK}")
  execute_process(COMMAND "${CHECK}" --werror "${name}"
                  WORKING_DIRECTORY "${WORK}"
                  ERROR_VARIABLE report
                  RESULT_VARIABLE status)
  file(RELATIVE_PATH shown "${EXAMPLES}" "${source}")
  if(NOT status EQUAL 0 OR NOT report STREQUAL "")
    list(APPEND failed "${shown}: status ${status}:\n${report}")
  endif()
endforeach()

if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "zarn-check --werror on the examples:\n${failed}")
endif()
