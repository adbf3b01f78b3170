# kivxal-<version>-win64.zip: the whole install in one folder of that name,
# README.txt, bin/ (kivxal.dll, the runtime DLLs, kivxal.exe), lib/ (the
# import library, the CMake package, kivxal.pc), include/kivxal/ and
# share/doc/KivXal/ (the licences).
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME kivxal-${PROJECT_VERSION}-win64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
# Its README.txt says what it holds and how to build against it.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION . COMPONENT Runtime)
