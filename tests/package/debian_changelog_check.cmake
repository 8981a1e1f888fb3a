# The Debian changelog written from CHANGELOG.md: entries newest first with
# their weekdays, items wrapped within 78 columns, semicolons and brackets
# kept (CMake's list syntax would eat them), and text that is not an item
# refused rather than dropped.
#   cmake -DSCRIPT=debian_changelog.cmake -DWORK_DIR=... -P debian_changelog_check.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(convert markdown result_var output_var)
  file(WRITE ${WORK_DIR}/CHANGELOG.md "${markdown}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${WORK_DIR}/CHANGELOG.md
                          -DOUTPUT=${WORK_DIR}/changelog -DPACKAGE=quenwell
                          "-DMAINTAINER=Q <q@example.invalid>" -P ${SCRIPT}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result_var} ${status} PARENT_SCOPE)
  set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

convert([[
# Changelog

An introduction, left out.

## 2.0 (2000-02-29)

- Semicolons; brackets [like these] and one item long enough that it has to
  be wrapped, since it goes on past the seventy-eighth column of the file.
- Second item.

## 1.0 (2026-12-15)

- First.
]] status out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "conversion failed:\n${out}")
endif()
file(READ ${WORK_DIR}/changelog actual)
set(expected [[
quenwell (2.0) unstable; urgency=medium

  * Semicolons; brackets [like these] and one item long enough that it has to
    be wrapped, since it goes on past the seventy-eighth column of the file.
  * Second item.

 -- Q <q@example.invalid>  Tue, 29 Feb 2000 00:00:00 +0000

quenwell (1.0) unstable; urgency=medium

  * First.

 -- Q <q@example.invalid>  Tue, 15 Dec 2026 00:00:00 +0000

]])
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "expected:\n${expected}\nwritten:\n${actual}")
endif()

foreach(bad
    "## 1.0 (2026-12-15)\n\nA paragraph, not an item.\n"
    "## 1.0 (2026-12-15)\n\n- Fine.\n\n### Fixed\n\n- Lost?\n"
    "# Changelog\n\nNo version at all.\n")
  file(REMOVE ${WORK_DIR}/changelog)
  convert("${bad}" status out)
  if(status EQUAL 0 OR EXISTS ${WORK_DIR}/changelog)
    message(FATAL_ERROR "accepted:\n${bad}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
