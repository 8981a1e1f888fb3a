# Checks that THIRD-PARTY-NOTICES.md has an entry for every third-party
# component compiled into what ships: the source files of the calculator,
# quenwell-batch and the page's engine (listed by tests/CMakeLists.txt from
# their targets), and every project header they include, are read for
#   - includes of a library's headers (<fmt/...>, <fast_float/...>, <csv.h>,
#     Qt's <Q...>): the notices must name the library;
#   - a copyright line in a comment other than Quenwell's (code taken from
#     elsewhere, such as core/numeric/pow.cpp): the notices must name the file.
# An include that is neither the C++ standard library, nor the C library's
# (asked of dpkg), nor one of the libraries above fails too, until it is
# added here and to the notices.
#
#   cmake -DSOURCES=LIST_FILE -DNOTICES=THIRD-PARTY-NOTICES.md -DROOT=SOURCE_DIR
#         -DARCH=x86_64-linux-gnu -P this
cmake_minimum_required(VERSION 3.22)
foreach(var SOURCES NOTICES ROOT ARCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(READ ${NOTICES} notices)
file(STRINGS ${SOURCES} todo)

# Header (a regular expression) -> the name the notices must contain.
set(libraries "^fmt/={fmt}" "^fast_float/=fast_float" "^csv\\.h$=libcsv" "^Q[A-Za-z]*$=Qt 6"
    "^Qt[A-Za-z]*/=Qt 6" "^emscripten(\\.h|/)=emscripten runtime" "^zip\\.h$=libzip"
    "^expat\\.h$=Expat" "^pybind11/=pybind11")

set(problems)
set(seen)
set(system_headers)
while(todo)
  list(POP_FRONT todo file)
  if(file IN_LIST seen OR NOT EXISTS ${file} OR IS_DIRECTORY ${file})
    continue()
  endif()
  list(APPEND seen ${file})
  file(RELATIVE_PATH rel ${ROOT} ${file})
  # Only the lines that can matter: includes and comments.
  file(STRINGS ${file} lines REGEX "^[ \t]*(#[ \t]*include|//|/\\*|\\*)")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(//|/\\*|\\*).*Copyright" AND NOT line MATCHES "Quenwell")
      string(FIND "${notices}" "${rel}" at)
      if(at LESS 0)
        list(APPEND problems "${rel} carries a third-party copyright, but the notices do not name it")
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      # A project header: read it too.
      get_filename_component(here ${file} DIRECTORY)
      foreach(candidate ${ROOT}/${CMAKE_MATCH_1} ${here}/${CMAKE_MATCH_1})
        if(EXISTS ${candidate})
          get_filename_component(candidate ${candidate} ABSOLUTE)
          list(APPEND todo ${candidate})
          break()
        endif()
      endforeach()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      set(header ${CMAKE_MATCH_1})
      set(library "")
      foreach(entry ${libraries})
        string(REGEX MATCH "^([^=]*)=(.*)$" _ "${entry}")
        set(pattern "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_2}")
        if(header MATCHES "${pattern}")
          set(library "${name}")
          break()
        endif()
      endforeach()
      if(library)
        string(FIND "${notices}" "${library}" at)
        if(at LESS 0)
          list(APPEND problems "${rel} includes <${header}>, but the notices do not name ${library}")
        endif()
      elseif(header MATCHES "^[a-z_]+$")
        # The C++ standard library.
      elseif(NOT header IN_LIST system_headers)
        set(owner "")
        foreach(path /usr/include/${header} /usr/include/${ARCH}/${header})
          if(EXISTS ${path})
            execute_process(COMMAND dpkg-query -S ${path} OUTPUT_VARIABLE owner ERROR_QUIET)
            break()
          endif()
        endforeach()
        if(owner MATCHES "^(libc6-dev|linux-libc-dev)[:,]")
          list(APPEND system_headers ${header})
        else()
          list(APPEND problems "${rel} includes <${header}>, which is neither the C or C++ \
library nor one this check knows: add it to the notices and here")
        endif()
      endif()
    endif()
  endforeach()
endwhile()

list(LENGTH seen read)
if(problems)
  list(REMOVE_DUPLICATES problems)
  string(REPLACE ";" "\n  " problems "${problems}")
  message(FATAL_ERROR "THIRD-PARTY-NOTICES.md is incomplete (${read} files read):\n  ${problems}")
endif()
message(STATUS "${read} files read; every third-party component has an entry")
