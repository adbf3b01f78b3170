# Debian packages of the install components, laid out as Debian's policy asks
# (the library in the multiarch folder, a copyright and a changelog in each
# package's doc folder, an ldconfig trigger, a shlibs file) so that lintian
# finds nothing to report:
#   libkivxal<MAJOR>  Runtime      the shared library
#   libkivxal-dev     Development  headers, CMake package, pkg-config file
#   kivxal            Tool         the tool, its manual page and completion
# The development package and the tool depend on the library of the same
# version.
set(KIVXAL_PACKAGE_CONTACT "The KivXal developers <maintainers@kivxal.example>"
    CACHE STRING "Maintainer of the Debian packages, as: name <address>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT ${KIVXAL_PACKAGE_CONTACT})
# Installed through DESTDIR, so that the install runs with the prefix /usr
# itself, which kivxal.pc names.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_COMPONENT_TOOL_DEPENDS Runtime)
# Each package's description: the project's as its summary, then these
# lines (at most 80 columns each).
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "Path objects and file access, directory search, string splitting,\ncommand-line parsing, plain-text reports and runtime services.\n.\nThis package holds the shared library.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "The headers, the CMake package KivXal (target KivXal::kivxal) and the\npkg-config file kivxal of the KivXal library.")
set(CPACK_COMPONENT_TOOL_DESCRIPTION
    "kivxal finds files below a directory and shows how paths, development\npaths and sizes decompose, with the KivXal library.")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Depends on the C++ runtime found by dpkg-shlibdeps; the library's package
# declares its SONAME (shlibs) for the packages built against it, which then
# depend on at least this version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_CURRENT_BINARY_DIR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libkivxal${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libkivxal-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME kivxal)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
# CPack also writes maintainer scripts that call ldconfig, which the trigger
# replaces: they are taken out of the built library package.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/KivXalDebianTrigger.cmake)

# The changelog of a native package: one entry, of this version. Its date
# follows SOURCE_DATE_EPOCH when that is set.
string(TIMESTAMP KIVXAL_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog.in ${changelog} @ONLY)
find_program(KIVXAL_GZIP gzip REQUIRED)
execute_process(COMMAND ${KIVXAL_GZIP} -9n -c ${changelog} OUTPUT_FILE ${changelog}.gz COMMAND_ERROR_IS_FATAL ANY)
foreach(component IN ITEMS RUNTIME DEVELOPMENT TOOL)
    set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${component}_PACKAGE_NAME})
    string(SUBSTRING ${component} 0 1 first)
    string(SUBSTRING ${component} 1 -1 rest)
    string(TOLOWER ${rest} rest)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/copyright ${changelog}.gz
        DESTINATION ${doc_dir} COMPONENT ${first}${rest})
endforeach()
