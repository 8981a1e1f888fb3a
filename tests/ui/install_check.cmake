# Installs the build tree into a scratch prefix and checks the desktop
# integration: the executable, the menu entry and the icon at each size.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${err}")
endif()
foreach(file
    bin/Quenwell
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
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/quenwell.desktop
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate:\n${out}")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
