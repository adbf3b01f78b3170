# kivxal.pc. On Unix it names the prefix it is installed in, the one given to
# `cmake --install --prefix` or CPack's, so it is written at install time and
# its paths are plain (-I/usr/include/kivxal). On Windows pkg-config finds the
# prefix from the file's own place, so that the installed folder can move.
if(WIN32)
    file(RELATIVE_PATH KIVXAL_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
    string(REGEX REPLACE "/$" "" KIVXAL_PC_TO_PREFIX "${KIVXAL_PC_TO_PREFIX}")
    set(KIVXAL_PC_PREFIX "\${pcfiledir}/${KIVXAL_PC_TO_PREFIX}")
else()
    # Left for the install-time pass below.
    set(KIVXAL_PC_PREFIX "@CMAKE_INSTALL_PREFIX@")
endif()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/kivxal.pc.in ${CMAKE_CURRENT_BINARY_DIR}/kivxal.pc.in @ONLY)
install(CODE "configure_file(\"${CMAKE_CURRENT_BINARY_DIR}/kivxal.pc.in\" \"${CMAKE_CURRENT_BINARY_DIR}/kivxal.pc\" @ONLY)"
    COMPONENT Development)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kivxal.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)
