# Install-time step: writes zarf.pc for the prefix being installed to and
# installs it (DESTDIR honoured). The ZARF_PC_ variables are set by the
# install(CODE) step just before this script.
set(ZARF_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${ZARF_PC_${dir}}")
    set(ZARF_PC_${dir}_FULL "${ZARF_PC_${dir}}")
  else()
    set(ZARF_PC_${dir}_FULL "\${prefix}/${ZARF_PC_${dir}}")
  endif()
endforeach()
configure_file("${ZARF_PC_TEMPLATE}" "${ZARF_PC_OUTPUT}" @ONLY)
if(NOT IS_ABSOLUTE "${ZARF_PC_DESTINATION}")
  set(ZARF_PC_DESTINATION "${CMAKE_INSTALL_PREFIX}/${ZARF_PC_DESTINATION}")
endif()
file(INSTALL DESTINATION "${ZARF_PC_DESTINATION}"
  TYPE FILE FILES "${ZARF_PC_OUTPUT}")
