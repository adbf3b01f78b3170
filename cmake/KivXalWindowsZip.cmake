# kivxal-<version>-win64.zip: the whole install in one folder of that name,
# bin/ (kivxal.dll, the runtime DLLs, kivxal.exe), lib/ (the import library,
# the CMake package, kivxal.pc) and include/kivxal/.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME kivxal-${PROJECT_VERSION}-win64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
