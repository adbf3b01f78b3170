# The tool's manual page, installed compressed (gzip -9n: no name or time
# stamp, so the same page gives the same file), as man reads it.
find_program(KIVXAL_GZIP gzip REQUIRED)
set(KIVXAL_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/kivxal.1.gz)
add_custom_command(OUTPUT ${KIVXAL_MAN_PAGE}
    COMMAND ${KIVXAL_GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/tools/kivxal.1 > ${KIVXAL_MAN_PAGE}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/kivxal.1
    COMMENT "Compressing the manual page kivxal.1")
add_custom_target(kivxal_man_page ALL DEPENDS ${KIVXAL_MAN_PAGE})
install(FILES ${KIVXAL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Tool)
