# Runs the calculator with no display, or with one that cannot be opened: it
# must stop at once with a message that says what to do, not with Qt's abort.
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

# A display that does not answer, and one that is not a display name at all:
# the same kind of message, naming the display, and status 1.
foreach(display ":9999" "nonsense")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            DISPLAY=${display} ${QUENWELL}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 20)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "DISPLAY=${display}: status ${status}, not 1:\n${err}")
  endif()
  if(NOT err MATCHES "cannot open the display \"${display}\"" OR NOT err MATCHES "xvfb-run -a "
     OR err MATCHES "Reinstalling")
    message(FATAL_ERROR "DISPLAY=${display}: unexpected message:\n${err}")
  endif()
endforeach()
