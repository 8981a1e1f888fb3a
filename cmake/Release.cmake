# The release the tree builds: its version comes from project(VERSION), its
# date from the newest entry of CHANGELOG.md, which must name that version.
# Sets QUENWELL_RELEASE_DATE (YYYY-MM-DD) and QUENWELL_RELEASE_EPOCH (its
# midnight UTC in seconds), the date every generated document shows, so
# rebuilding a release gives the same files. Also defines the helpers that
# build compressed documentation:
#
#   quenwell_gzip(OUTPUT <file.gz> INPUT <file> [DEPENDS ...])
#   quenwell_help2man_page(TARGET <program> NAME "<what it does>" [SECTION <n>])

set(QUENWELL_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${QUENWELL_CHANGELOG})
file(STRINGS ${QUENWELL_CHANGELOG} _quenwell_release_heading
     REGEX "^## " LIMIT_COUNT 1)
if(NOT _quenwell_release_heading MATCHES
   "^## ([0-9.]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
  message(FATAL_ERROR "CHANGELOG.md: the first heading must read "
                      "'## VERSION (YYYY-MM-DD)', not '${_quenwell_release_heading}'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest entry is ${CMAKE_MATCH_1}, but the "
                      "project's version is ${PROJECT_VERSION}; add an entry for it")
endif()
set(QUENWELL_RELEASE_DATE "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
set(_year ${CMAKE_MATCH_2})
set(_dd ${CMAKE_MATCH_4})

# Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
# days_from_civil).
function(_quenwell_days_from_civil year month day out)
  set(y ${year})
  if(month LESS_EQUAL 2)
    math(EXPR y "${year} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR mp "(${month} + 9) % 12")
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()
# Leading zeros would read as octal in math(EXPR). (REGEX REPLACE resets
# CMAKE_MATCH_n, hence the copies above.)
string(REGEX REPLACE "^0" "" _month "${CMAKE_MATCH_3}")
string(REGEX REPLACE "^0" "" _day "${_dd}")
_quenwell_days_from_civil(${_year} ${_month} ${_day} _days)
math(EXPR QUENWELL_RELEASE_EPOCH "${_days} * 86400")

find_program(QUENWELL_GZIP gzip REQUIRED)
find_program(QUENWELL_HELP2MAN help2man REQUIRED)

# Compresses INPUT into OUTPUT the way Debian wants documentation: best
# compression, no file name or time stamp inside.
function(quenwell_gzip)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;INPUT" "DEPENDS")
  add_custom_command(OUTPUT ${arg_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${QUENWELL_GZIP} -DINPUT=${arg_INPUT}
            -DOUTPUT=${arg_OUTPUT} -P ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    DEPENDS ${arg_INPUT} ${arg_DEPENDS} ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
    VERBATIM)
endfunction()

# The manual page of a command-line program, made by help2man from the
# program's own --help and --version, so the page never drifts from the
# program. Leaves <name>.1 (readable with man ./<name>.1) and <name>.1.gz in
# the current binary folder and installs the latter.
function(quenwell_help2man_page)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;NAME;SECTION" "")
  if(NOT arg_SECTION)
    set(arg_SECTION 1)
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.${arg_SECTION})
  add_custom_command(OUTPUT ${page}
    # (the sanitizer tree's leak report must not fail a documentation step)
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${QUENWELL_RELEASE_EPOCH} LC_ALL=C.UTF-8
            ASAN_OPTIONS=detect_leaks=0
            ${QUENWELL_HELP2MAN} --no-info
            --section=${arg_SECTION} --name=${arg_NAME} --output=${page}
            $<TARGET_FILE:${arg_TARGET}>
    # help2man takes any word after a blank or '(' that starts with '-' for
    # an option and sets it bold; a negative number ("-100") is none.
    COMMAND sed -i -E "s/\\\\fB(\\\\-[0-9][0-9.]*)\\\\fR/\\1/g" ${page}
    DEPENDS ${arg_TARGET}
    COMMENT "Writing the manual page ${arg_TARGET}(${arg_SECTION})"
    VERBATIM)
  quenwell_gzip(OUTPUT ${page}.gz INPUT ${page})
  add_custom_target(${arg_TARGET}_man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${arg_SECTION})
endfunction()
