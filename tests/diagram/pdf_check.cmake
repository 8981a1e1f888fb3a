# Draws each diagram type of the worked examples as PDF with quenwell-batch
# and has qpdf check it and pdftoppm draw it; skipped (77) without them.
if(NOT QPDF OR NOT PDFTOPPM)
  message("qpdf or pdftoppm is not installed: skipped")
  cmake_language(EXIT 77)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# TYPE|INPUT|ARGUMENTS, the arguments parted by "|" too.
set(runs
  "salinity-xnacl|${SOURCE_DIR}/docs/assemblages.csv|--group|FIA"
  "ternary|${SOURCE_DIR}/docs/assemblages.csv|--group|FIA"
  "th-salinity|${SOURCE_DIR}/docs/assemblages.csv|--group|FIA|--plot-title|Q1 (quartz) – 7"
  "isochores|${SOURCE_DIR}/docs/heating-example.csv|--system|h2o-nacl|--heating|--trap-t|400|--group|FIA|--plot-x|100:450")
foreach(run IN LISTS runs)
  string(REPLACE "|" ";" parts "${run}")
  list(GET parts 0 type)
  list(GET parts 1 input)
  list(SUBLIST parts 2 -1 extra)
  set(pdf ${WORK}/${type}.pdf)
  execute_process(COMMAND ${BATCH} ${input} -o ${WORK}/${type}.csv --plot ${pdf} --plot-type ${type} ${extra}
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(status GREATER 1 OR NOT EXISTS ${pdf})
    message(FATAL_ERROR "${type}: quenwell-batch ended with ${status}: ${err}")
  endif()
  execute_process(COMMAND ${QPDF} --check ${pdf} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "No syntax or stream encoding errors")
    message(FATAL_ERROR "${type}: qpdf --check: ${out}${err}")
  endif()
  execute_process(COMMAND ${PDFTOPPM} -png -r 72 -singlefile ${pdf} ${WORK}/${type}
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/${type}.png OR NOT err STREQUAL "")
    message(FATAL_ERROR "${type}: pdftoppm: ${status} ${err}")
  endif()
endforeach()
