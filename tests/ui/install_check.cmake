# Installs the build tree into a scratch prefix and checks what a
# distribution needs: both programs, their manual pages, the calculator's
# help, the menu entry, the icon at each size, the AppStream metadata and the
# documentation folder, all
# showing the project's version.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -DAPPSTREAM_ID=... -P install_check.cmake
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${err}")
endif()
set(metainfo share/metainfo/${APPSTREAM_ID}.metainfo.xml)
foreach(file
    bin/Quenwell
    bin/quenwell-batch
    share/man/man1/Quenwell.1.gz
    share/man/man1/quenwell-batch.1.gz
    share/doc/quenwell/copyright
    share/doc/quenwell/changelog.gz
    share/doc/quenwell/THIRD-PARTY-NOTICES.md
    share/quenwell/help/index.html
    share/quenwell/help/contexts
    ${metainfo}
    share/applications/quenwell.desktop
    share/icons/hicolor/16x16/apps/quenwell.png
    share/icons/hicolor/32x32/apps/quenwell.png
    share/icons/hicolor/128x128/apps/quenwell.png
    share/icons/hicolor/scalable/apps/quenwell.svg)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/quenwell.desktop entry)
foreach(line "Exec=Quenwell" "Icon=quenwell" "Categories=Science;Geology;")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "quenwell.desktop lacks ${line}")
  endif()
endforeach()

# The validators software centres and distributions use. appstreamcli checks
# the metadata against the installed tree (its desktop file must be there);
# --no-net: the screenshot's address is checked for its form only, the test
# runs offline.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
foreach(check
    "${DESKTOP_FILE_VALIDATE};${PREFIX}/share/applications/quenwell.desktop"
    "${APPSTREAMCLI};validate-tree;--no-net;${PREFIX}")
  execute_process(COMMAND ${check} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${check}:\n${out}")
  endif()
endforeach()

# One version everywhere: the manual pages' headers, the metainfo's newest
# release and the Debian changelog's newest entry.
function(read_gzip file out)
  execute_process(COMMAND gzip -dc ${file} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot decompress ${file}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
read_gzip(${PREFIX}/share/man/man1/Quenwell.1.gz quenwell_page)
read_gzip(${PREFIX}/share/man/man1/quenwell-batch.1.gz batch_page)
read_gzip(${PREFIX}/share/doc/quenwell/changelog.gz changelog)
file(READ ${PREFIX}/${metainfo} metainfo_text)
string(REPLACE "." "\\." v "${VERSION}")
function(expect_version name text pattern)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${name} does not show version ${VERSION}")
  endif()
endfunction()
expect_version(Quenwell.1 "${quenwell_page}" "\n\\.TH QUENWELL \"?1\"? \"[^\"]*\" \"Quenwell ${v}\"")
expect_version(quenwell-batch.1 "${batch_page}"
               "\n\\.TH QUENWELL-BATCH \"?1\"? \"[^\"]*\" \"quenwell-batch ${v}\"")
expect_version(${metainfo} "${metainfo_text}" "<releases>[ \n]*<release version=\"${v}\"")
expect_version(changelog.gz "${changelog}" "^quenwell \\(${v}\\) ")

# The batch tool's page documents every long option its --help lists.
execute_process(COMMAND ${PREFIX}/bin/quenwell-batch --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
string(REPLACE "\\" "" batch_page_plain "${batch_page}")
foreach(option IN LISTS options)
  string(FIND "${batch_page_plain}" "${option}" at)
  if(at LESS 0)
    message(FATAL_ERROR "quenwell-batch.1 lacks ${option}, which --help lists")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
