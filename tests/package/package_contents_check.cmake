# Checks the Debian package's file list (dpkg-deb -c) against what README.md
# promises it installs: both programs and their manual pages, the
# calculator's help, the page as one file under /usr/share/quenwell, the
# menu entry and the icon, and the documentation in /usr/share/doc/quenwell:
# the README, the guides in docs/ with their pictures and examples, the
# copyright, the changelog and the notices.
#
#   cmake -DDEB=build/quenwell_VERSION_ARCH.deb -DSOURCE_DIR=. -P this
cmake_minimum_required(VERSION 3.22)
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
foreach(var DEB SOURCE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
get_filename_component(DEB ${DEB} ABSOLUTE)
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
execute_process(COMMAND dpkg-deb -c ${DEB} OUTPUT_VARIABLE listing RESULT_VARIABLE status
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c ${DEB} failed:\n${err}")
endif()
# The paths, the last field of each line ("./usr/bin/Quenwell").
string(REGEX MATCHALL "\\./[^\n]*" paths "${listing}")
set(files "")
foreach(p IN LISTS paths)
  string(REGEX REPLACE " -> .*" "" p "${p}")
  string(SUBSTRING "${p}" 1 -1 p)
  list(APPEND files "${p}")
endforeach()

set(doc /usr/share/doc/quenwell)
set(expected
  /usr/bin/Quenwell
  /usr/bin/quenwell-batch
  /usr/share/man/man1/Quenwell.1.gz
  /usr/share/man/man1/quenwell-batch.1.gz
  /usr/share/quenwell/quenwell.html
  /usr/share/quenwell/help/index.html
  /usr/share/quenwell/help/contexts
  /usr/share/applications/quenwell.desktop
  /usr/share/icons/hicolor/scalable/apps/quenwell.svg
  ${doc}/copyright
  ${doc}/changelog.gz
  ${doc}/THIRD-PARTY-NOTICES.md
  ${doc}/README.md)
# Every guide, picture and example of docs/, as the README links them.
file(GLOB guides RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/docs/*.md ${SOURCE_DIR}/docs/*.png
     ${SOURCE_DIR}/docs/*.csv)
foreach(g IN LISTS guides)
  list(APPEND expected ${doc}/${g})
endforeach()
set(missing "")
foreach(f IN LISTS expected)
  if(NOT f IN_LIST files)
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "${DEB} lacks:\n  ${missing}")
endif()
message(STATUS "${DEB}: every promised file is there")
