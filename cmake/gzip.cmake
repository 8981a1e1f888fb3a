# cmake -DGZIP=gzip -DINPUT=file -DOUTPUT=file.gz -P gzip.cmake
# Best compression, no name or time stamp inside (gzip -9n), written under a
# temporary name and renamed, so OUTPUT is whole or absent.
execute_process(COMMAND ${GZIP} -9nc ${INPUT}
                OUTPUT_FILE ${OUTPUT}.tmp RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "gzip ${INPUT} failed: ${status}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
