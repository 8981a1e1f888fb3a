# Desktop integration and the Debian package, included from ui/CMakeLists.txt
# once the Quenwell target exists.
#
#   cmake --install build --prefix ~/.local      # or /usr/local, the default
#   cd build && cpack -G DEB                     # quenwell_<version>_<arch>.deb
#
# Installs the executable, a freedesktop menu entry and the icon in the
# hicolor theme (16 and 32 pixels as drawn, a 128-pixel rendering and SVG).
include(GNUInstallDirs)

install(TARGETS Quenwell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/res/quenwell.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(_quenwell_icons ${PROJECT_SOURCE_DIR}/res/icon)
foreach(size 16 32 128)
  install(FILES ${_quenwell_icons}/quenwell-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quenwell.png)
endforeach()
install(FILES ${_quenwell_icons}/quenwell.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME quenwell)
set(CPACK_PACKAGE_VENDOR Quenwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Fluid-inclusion calculator: XNaCl and salinity in H2O-NaCl-CaCl2")
set(CPACK_PACKAGE_DESCRIPTION
    "Computes XNaCl and salinity (wt.% NaCl+CaCl2) of a fluid inclusion from
its hydrohalite and last ice melting temperatures, and warns when an input
lies outside the range where the equations hold.")
set(CPACK_PACKAGE_CONTACT "Quenwell <dev@quenwell.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Depends comes from dpkg-shlibdeps (dpkg-dev, part of build-essential), so
# it follows whatever the installed programs link. Qt's X11 platform plugin,
# loaded at run time, ships in libqt6gui6 itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
