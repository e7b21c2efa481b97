# Keeps docs/listing.md true: the demo's source in it is examples/demo.zsf,
# and the listing in it is what zarn-check --listing demo writes, byte for
# byte.
#   cmake -DCHECK=<zarn-check binary> -DSOURCE=<source tree> -DWORK=<scratch dir>
#         -P docs_listing_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${SOURCE}/examples/ZARN.HED" "${SOURCE}/examples/demo.zsf" DESTINATION "${WORK}")
execute_process(COMMAND "${CHECK}" --listing demo
                WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zarn-check --listing demo: exit status ${status}")
endif()
file(READ "${SOURCE}/docs/listing.md" doc)
file(READ "${WORK}/demo.zsf" source)
file(READ "${WORK}/demo.lst" listing)
foreach(block IN ITEMS "```forth\n${source}```" "```text\n${listing}```")
  string(FIND "${doc}" "${block}" at)
  if(at EQUAL -1)
    string(SUBSTRING "${block}" 0 60 head)
    message(FATAL_ERROR "docs/listing.md lacks, byte for byte, the block that begins\n${head}")
  endif()
endforeach()
message(STATUS "docs/listing.md shows the demo and its listing as zarn-check writes it")
