# The Debian package (make package, or cpack -G DEB in the build directory):
# one package with the library, the headers, the pkg-config file, the CMake
# package, the tool, the Python binding, the man pages and the documents,
# installed under /usr.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "libzarf")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "libzarf developers")
set(CPACK_PACKAGE_CONTACT "libzarf developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "library and tool to create, read and maintain ZARF measurement data files")
set(CPACK_PACKAGE_DESCRIPTION
  "libzarf creates, reads and maintains ZARF files, a segmented binary format for streamed measurement data. The package holds the shared library, its C header, pkg-config and CMake package files, the zarf command-line tool, the Python package zarf and the manual pages.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "libs")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# A shlibs file for packages built against the library; CPack adds the
# maintainer scripts that refresh the loader cache on install and removal.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
find_program(ZARF_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZARF_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

# The Python binding (in python3's dist-packages) needs NumPy; pandas,
# xarray, Dask and h5py serve its optional conversions.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3, python3-numpy")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
  "python3-pandas, python3-xarray, python3-dask, python3-distributed, python3-h5py")
# Byte code that python3 wrote beside the package goes with it on removal.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-prerm.in ${PROJECT_BINARY_DIR}/debian/prerm @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
