# Runs the calculator with no display in its environment: it must stop at
# once with a message that says what to do, not with Qt's abort.
#   cmake -DQUENWELL=path/to/Quenwell -P no_display_check.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          ${QUENWELL}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 20)
if(status EQUAL 0)
  message(FATAL_ERROR "Quenwell exited 0 without a display")
endif()
if(NOT err MATCHES "needs a display" OR NOT err MATCHES "xvfb-run -a ")
  message(FATAL_ERROR "unexpected message (status ${status}):\n${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "unexpected standard output:\n${out}")
endif()
