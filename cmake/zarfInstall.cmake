# Install rules: the shared library with its SONAME links, the public
# headers, the command-line tool, a pkg-config file, a CMake package that
# gives the imported target zarf::zarf, the Python binding, the man pages and
# the documents.
#
#   cmake --install <build> --prefix <prefix>     (DESTDIR is honoured)
#
# Included at the end of the root CMakeLists.txt, after every target exists.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZARF_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zarf)

install(TARGETS zarf EXPORT zarfTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# zarf.h includes its companions by plain name (zarf_errors.h in turn
# includes zarf_errors.inc), so all five go side by side.
install(FILES
    ${PROJECT_SOURCE_DIR}/include/zarf.h
    ${PROJECT_SOURCE_DIR}/include/zarf_api.inc
    ${PROJECT_SOURCE_DIR}/include/zarf_constants.h
    ${PROJECT_SOURCE_DIR}/include/zarf_errors.h
    ${PROJECT_SOURCE_DIR}/include/zarf_errors.inc
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The command-line tool (tools/zarf), once it is part of the build. Its run
# path lets it find the library of the same prefix without ldconfig.
if(TARGET zarf_cli)
  set_target_properties(zarf_cli PROPERTIES
    INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS zarf_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# CMake package: find_package(zarf) gives zarf::zarf.
install(EXPORT zarfTargets NAMESPACE zarf:: DESTINATION ${ZARF_CMAKE_DIR})
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/zarfConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zarfConfig.cmake
  INSTALL_DESTINATION ${ZARF_CMAKE_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/zarfConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/zarfConfig.cmake
    ${PROJECT_BINARY_DIR}/zarfConfigVersion.cmake
  DESTINATION ${ZARF_CMAKE_DIR})

# pkg-config file. It is written at install time, because only then is the
# prefix known (cmake --install --prefix, or the package's /usr).
install(CODE "
  set(ZARF_PC_TEMPLATE \"${PROJECT_SOURCE_DIR}/cmake/zarf.pc.in\")
  set(ZARF_PC_OUTPUT \"${PROJECT_BINARY_DIR}/pkgconfig/zarf.pc\")
  set(ZARF_PC_VERSION \"${PROJECT_VERSION}\")
  set(ZARF_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(ZARF_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(ZARF_PC_DESTINATION \"${CMAKE_INSTALL_LIBDIR}/pkgconfig\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/zarfInstallPkgConfig.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/zarfInstallPython.cmake)

install(FILES ${PROJECT_SOURCE_DIR}/man/zarf.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/man/libzarf.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
install(FILES
    ${PROJECT_SOURCE_DIR}/README.md
    ${PROJECT_SOURCE_DIR}/docs/api.md
    ${PROJECT_SOURCE_DIR}/docs/format.md
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libzarf)
