# {fmt} and fast_float, header-only, from Debian's libfmt-dev and
# libfast-float-dev: the core's number text uses them in every build.
add_library(quenwell_header_libs INTERFACE)
add_library(quenwell::header_libs ALIAS quenwell_header_libs)
if(EMSCRIPTEN)
  # Emscripten's sysroot has neither. Take the host's headers, copied on
  # their own, so that the host's C library headers stay out of the path.
  foreach(dir fmt fast_float)
    find_path(QUENWELL_${dir}_ROOT ${dir}
      PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(COPY ${QUENWELL_${dir}_ROOT}/${dir} DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
  endforeach()
  target_include_directories(quenwell_header_libs SYSTEM INTERFACE
    ${CMAKE_BINARY_DIR}/host-headers)
  target_compile_definitions(quenwell_header_libs INTERFACE FMT_HEADER_ONLY=1)
else()
  find_package(fmt REQUIRED)
  find_package(FastFloat REQUIRED)
  target_link_libraries(quenwell_header_libs INTERFACE fmt::fmt-header-only FastFloat::fast_float)
endif()
