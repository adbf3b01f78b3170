# Debian packages of the install components, built by `cpack` in the build
# directory (preset package: `cmake --workflow --preset package`):
#   libkivxal<MAJOR>  Runtime      the shared library
#   libkivxal-dev     Development  headers, CMake package, pkg-config file
#   kivxal            Tool         the tool, its manual page and completion
# The development package and the tool depend on the library of the same
# version.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivxal)
set(CPACK_PACKAGE_VENDOR "The KivXal developers")
set(CPACK_PACKAGE_CONTACT "The KivXal developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Built with debug information for the ABI check; the packages get stripped files.
set(CPACK_STRIP_FILES ON)

set(CPACK_COMPONENTS_ALL Runtime Development Tool)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_COMPONENT_TOOL_DEPENDS Runtime)
# Each package's description: the project's as its summary, then these.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "Path objects and file access, directory search, string splitting, command-line parsing, plain-text reports and runtime services: the shared library.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "Headers, the CMake package KivXal (target KivXal::kivxal) and the pkg-config file kivxal.")
set(CPACK_COMPONENT_TOOL_DESCRIPTION
    "kivxal finds files below a directory and shows how paths and sizes decompose.")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# Depends on the C++ runtime found by dpkg-shlibdeps; the library's package
# declares its SONAME (shlibs) for the packages built against it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_CURRENT_BINARY_DIR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libkivxal${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libkivxal-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME kivxal)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
include(CPack)
