# The GCC runtime DLLs of MinGW-w64 (libstdc++, libgcc, winpthread) go beside
# the library and the programs, in the build and in the installed bin/, so
# that they run on a Windows machine without MinGW. One runtime shared by the
# host program and the library gives them one std::cout, one heap and one
# exception machinery, as the shared libstdc++ does on Linux.
# A Release build is what a Windows user gets: its copies are stripped of
# their symbols and debug information, as its own DLL and programs are.
# Their licences go with them: libstdc++'s and libgcc's runtime library
# exception with the GPL it amends, and winpthreads' notices, which its
# licence asks for in binaries too.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT EXISTS "${dll_path}")
        message(FATAL_ERROR "MinGW-w64 runtime DLL ${dll} not found by ${CMAKE_CXX_COMPILER}")
    endif()
    get_filename_component(dll_path "${dll_path}" REALPATH)
    set(dll_copy ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll})
    file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
        execute_process(COMMAND ${CMAKE_STRIP} --strip-all -o ${dll_copy} ${dll_path} COMMAND_ERROR_IS_FATAL ANY)
    else()
        file(COPY_FILE ${dll_path} ${dll_copy} ONLY_IF_DIFFERENT)
    endif()
    install(FILES ${dll_copy} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows/RUNTIME-NOTICES.txt
    ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows/GPL-3.txt
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)
