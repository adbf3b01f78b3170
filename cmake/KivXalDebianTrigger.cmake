# CPack's post-build script of the Debian packages: the library's package
# activates the ldconfig trigger (cmake/debian/triggers), so the postinst and
# postrm that CPack writes to call ldconfig are taken out of it.
find_program(KIVXAL_DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${deb} NAME)
    if(NOT name MATCHES "^${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}_")
        continue()
    endif()
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/trigger-only)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND ${KIVXAL_DPKG_DEB} --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
    execute_process(COMMAND ${KIVXAL_DPKG_DEB} --root-owner-group -Zgzip --build ${tree} ${deb}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
