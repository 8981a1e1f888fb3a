# What belongs to the package as a whole, and the Debian package itself;
# included from the root CMakeLists.txt after every program's folder, each of
# which installs its own program, manual page and desktop files.
#
#   cmake --install build --prefix ~/.local      # or /usr/local, the default
#   cd build && cpack -G DEB                     # quenwell_<version>_<arch>.deb
#
# Into the documentation folder (share/doc/quenwell) go the copyright file in
# Debian's machine-readable format, with the licence text taken from LICENSE
# and the third-party code compiled in (as THIRD-PARTY-NOTICES.md lists it);
# changelog.gz, built from CHANGELOG.md; THIRD-PARTY-NOTICES.md, whose
# completeness tests/package/third_party_notices_check.cmake checks; and
# README.md with the guides of docs/ beside it in docs/, with their pictures
# and example tables, so that the README's links hold. The page as one file
# goes to share/quenwell when scripts/build-web.sh made it (the test command
# makes it first; tests/package/package_contents_check.cmake checks the
# package for all of it).

set(CPACK_PACKAGE_NAME quenwell)
set(CPACK_PACKAGE_CONTACT "Quenwell <dev@quenwell.invalid>")

# copyright: LICENSE's copyright line and licence text in the DEP-5 form.
# The MIT licence is the one DEP-5 calls Expat.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE _quenwell_holder REGEX "^Copyright \\(c\\) ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" _quenwell_holder "${_quenwell_holder}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _quenwell_license)
string(FIND "${_quenwell_license}" "Permission is hereby granted" _at)
if(_at LESS 0 OR _quenwell_holder STREQUAL "")
  message(FATAL_ERROR "LICENSE: expected the MIT licence with a 'Copyright (c) ' line")
endif()
string(SUBSTRING "${_quenwell_license}" ${_at} -1 _quenwell_license)
string(STRIP "${_quenwell_license}" _quenwell_license)
string(REGEX REPLACE "\n\n" "\n.\n" _quenwell_license "${_quenwell_license}")
string(REPLACE "\n" "\n " _quenwell_license "${_quenwell_license}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}
Comment: The programs contain code of {fmt} (Copyright (c) 2012 - present,
 Victor Zverovich; Expat) and fast_float (Copyright (c) 2021 The fast_float
 authors; Expat or Apache-2.0, taken as Expat), compiled in from their
 headers, and are linked dynamically against Qt 6 (LGPL-3.0-only), which
 this package depends on and does not contain; see THIRD-PARTY-NOTICES.md.

Files: *
Copyright: ${_quenwell_holder}
License: Expat

Files: core/numeric/pow.cpp
Copyright: 2018, Arm Limited
License: Expat
Comment: The pow of Arm's optimized routines.

Files: core/numeric/hypot.cpp
Copyright: 2005-2020 Rich Felker, et al.
License: Expat
Comment: After musl's hypot.

License: Expat
 ${_quenwell_license}
")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE)

# changelog.gz: CHANGELOG.md in the Debian changelog format.
set(_quenwell_changelog ${PROJECT_BINARY_DIR}/package/changelog)
add_custom_command(OUTPUT ${_quenwell_changelog}
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${QUENWELL_CHANGELOG}
          -DOUTPUT=${_quenwell_changelog} -DPACKAGE=${CPACK_PACKAGE_NAME}
          -DMAINTAINER=${CPACK_PACKAGE_CONTACT}
          -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
  DEPENDS ${QUENWELL_CHANGELOG} ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMENT "Writing the Debian changelog from CHANGELOG.md"
  VERBATIM)
quenwell_gzip(OUTPUT ${_quenwell_changelog}.gz INPUT ${_quenwell_changelog})
add_custom_target(quenwell_changelog ALL DEPENDS ${_quenwell_changelog}.gz)

install(FILES
  ${PROJECT_BINARY_DIR}/package/copyright
  ${_quenwell_changelog}.gz
  ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.md
  ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.csv")

# The page as one file (scripts/build-web.sh writes it; this tree cannot, it
# needs emscripten), under share/quenwell: a copy to open in a browser or to
# pass on. Built first, it goes into the package; otherwise it is left out.
set(QUENWELL_WEB_PAGE ${PROJECT_SOURCE_DIR}/build-web/quenwell.html CACHE FILEPATH
    "The one-file page to install under share/quenwell (from scripts/build-web.sh)")
install(FILES ${QUENWELL_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/quenwell OPTIONAL)

set(CPACK_PACKAGE_VENDOR Quenwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Fluid-inclusion calculator: XNaCl and salinity in H2O-NaCl-CaCl2")
set(CPACK_PACKAGE_DESCRIPTION
    "Computes XNaCl and salinity (wt.% NaCl+CaCl2) of a fluid inclusion from
its hydrohalite and last ice melting temperatures, and warns when an input
lies outside the range where the equations hold.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Depends comes from dpkg-shlibdeps (dpkg-dev, part of build-essential), so
# it follows whatever the installed programs link. Qt's X11 platform plugin,
# loaded at run time, ships in libqt6gui6 itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs' package takes the files installed without a component; the
# Python package (python/) is a package of its own, below.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)

# python3-quenwell: the Python package's component (python/CMakeLists.txt),
# with its own copyright and changelog, built beside the programs' package:
#   cd build && cpack --config CPackPythonConfig.cmake   # python3-quenwell_<version>_<arch>.deb
# Its settings are the programs' package's (CPackConfig.cmake) but for these.
if(QUENWELL_PYTHON_PACKAGE)
  set(_quenwell_py_package python3-quenwell)
  set(_quenwell_py_changelog ${PROJECT_BINARY_DIR}/package/${_quenwell_py_package}/changelog)
  add_custom_command(OUTPUT ${_quenwell_py_changelog}
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${QUENWELL_CHANGELOG}
            -DOUTPUT=${_quenwell_py_changelog} -DPACKAGE=${_quenwell_py_package}
            -DMAINTAINER=${CPACK_PACKAGE_CONTACT}
            -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    DEPENDS ${QUENWELL_CHANGELOG} ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    COMMENT "Writing the Python package's Debian changelog from CHANGELOG.md"
    VERBATIM)
  quenwell_gzip(OUTPUT ${_quenwell_py_changelog}.gz INPUT ${_quenwell_py_changelog})
  add_custom_target(quenwell_python_changelog ALL DEPENDS ${_quenwell_py_changelog}.gz)
  # Its copyright: the programs' and pybind11's, compiled into the
  # extension, with pybind11's licence text as THIRD-PARTY-NOTICES.md gives it.
  file(READ ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.md _quenwell_notices)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.md)
  if(NOT _quenwell_notices MATCHES "### pybind11.*Licence: BSD-3-Clause, with this text:\n\n(.*works thereof, in binary and source code form\.)")
    message(FATAL_ERROR "THIRD-PARTY-NOTICES.md: expected pybind11's licence text")
  endif()
  string(REGEX REPLACE "\n    " "\n " _quenwell_bsd "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^    " " " _quenwell_bsd "${_quenwell_bsd}")
  string(REGEX REPLACE "\n\n" "\n .\n" _quenwell_bsd "${_quenwell_bsd}")
  file(READ ${PROJECT_BINARY_DIR}/package/copyright _quenwell_copyright)
  file(WRITE ${PROJECT_BINARY_DIR}/package/${_quenwell_py_package}/copyright "${_quenwell_copyright}
Files: python/*
Copyright: ${_quenwell_holder}
License: Expat
Comment: The extension module contains code of pybind11 (Copyright (c) 2016
 Wenzel Jakob), compiled in from Debian's pybind11-dev headers; it runs on
 Python, numpy and pandas, which this package depends on.

License: BSD-3-Clause
${_quenwell_bsd}
")
  install(FILES ${PROJECT_BINARY_DIR}/package/${_quenwell_py_package}/copyright
          ${_quenwell_py_changelog}.gz ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.md
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${_quenwell_py_package} COMPONENT python)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/CPackPythonConfig.cmake @ONLY CONTENT [[
include("@PROJECT_BINARY_DIR@/CPackConfig.cmake")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "@_quenwell_py_package@")
set(CPACK_DEBIAN_PACKAGE_NAME "@_quenwell_py_package@")
set(CPACK_INSTALL_CMAKE_PROJECTS "@PROJECT_BINARY_DIR@;@PROJECT_NAME@;python;/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Fluid-inclusion microthermometry for Python: XNaCl and salinity, heating stage")
set(CPACK_PACKAGE_DESCRIPTION
    "The Python package quenwell: the calculator's XNaCl and salinity in
H2O-NaCl-CaCl2 from hydrohalite and last ice melting temperatures, the
heating stage of H2O-NaCl and whole tables as quenwell-batch computes them,
on numpy arrays and pandas data frames.")
set(CPACK_DEBIAN_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "python3 (>= @QUENWELL_PYTHON_VERSION@~), python3 (<< @QUENWELL_PYTHON_NEXT_VERSION@), python3-numpy, python3-pandas")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "@_quenwell_py_package@")
set(CPACK_OUTPUT_CONFIG_FILE "@PROJECT_BINARY_DIR@/CPackPythonConfig.cmake")
]])
endif()
