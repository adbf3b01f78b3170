# Packages, built by `cpack` in the build directory's packages/:
# - Debian packages of the install components (preset package, option
#   KIVXAL_DEBIAN_PACKAGES): cmake/KivXalDebianPackages.cmake;
# - a ZIP of the Windows install (preset windows-release):
#   cmake/KivXalWindowsZip.cmake.
if(NOT KIVXAL_DEBIAN_PACKAGES AND NOT WIN32)
    return()
endif()
set(CPACK_PACKAGE_NAME kivxal)
set(CPACK_PACKAGE_VENDOR "The KivXal developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packages)
# The packages get stripped programs and libraries.
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL Runtime Development Tool)
if(KIVXAL_DEBIAN_PACKAGES)
    include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/KivXalDebianPackages.cmake)
else()
    include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/KivXalWindowsZip.cmake)
endif()
include(CPack)
