# Install rule of the Python binding (python/zarf): the package goes where
# Debian's /usr/bin/python3 finds it, lib/python3/dist-packages under /usr
# (the Debian package) and lib/python3.N/dist-packages under any other
# prefix (/usr/local/lib/python3.N/dist-packages is on its path; other
# prefixes go on PYTHONPATH). A link libzarf.so.0 beside the package leads
# to the library of the same prefix, which the binding loads first, so that
# `import zarf` needs neither ldconfig nor a loader path.
#
# The prefix is known only when installing (cmake --install --prefix, or the
# package's /usr), so the directory is chosen then. Included by
# zarfInstall.cmake.

find_program(ZARF_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZARF_PYTHON3)
  message(STATUS "/usr/bin/python3 not found: the Python binding is not installed")
  return()
endif()
execute_process(
  COMMAND ${ZARF_PYTHON3} -c "import sys; print('python%d.%d' % sys.version_info[:2])"
  OUTPUT_VARIABLE ZARF_PYTHON_VERSION_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)

install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(zarf_python_dir \"lib/python3/dist-packages\")
  else()
    set(zarf_python_dir \"lib/${ZARF_PYTHON_VERSION_DIR}/dist-packages\")
  endif()
  file(INSTALL \"${PROJECT_SOURCE_DIR}/python/zarf\"
    DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${zarf_python_dir}\"
    PATTERN __pycache__ EXCLUDE
    PATTERN \"libzarf.so*\" EXCLUDE)
  file(RELATIVE_PATH zarf_library_link \"/\${zarf_python_dir}/zarf\" \"/${CMAKE_INSTALL_LIBDIR}/libzarf.so.0\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${zarf_python_dir}/zarf/libzarf.so.0\")
  file(CREATE_LINK \"\${zarf_library_link}\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${zarf_python_dir}/zarf/libzarf.so.0\" SYMBOLIC)
")
