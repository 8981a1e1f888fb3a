# The worked example of docs/heating-stage.md is what the tool writes today:
# runs quenwell-batch on docs/heating-example.csv and compares its output
# with docs/heating-example-out.csv byte for byte.
execute_process(
  COMMAND ${BATCH} --heating --trap-t 400 --trap-p 1000 ${SOURCE_DIR}/docs/heating-example.csv
  OUTPUT_VARIABLE got
  RESULT_VARIABLE status)
file(READ ${SOURCE_DIR}/docs/heating-example-out.csv expected)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "quenwell-batch exited with ${status}")
endif()
if(NOT got STREQUAL expected)
  message(FATAL_ERROR "docs/heating-example-out.csv is not what quenwell-batch writes:\n${got}")
endif()
