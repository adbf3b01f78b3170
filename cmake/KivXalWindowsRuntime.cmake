# The GCC runtime DLLs of MinGW-w64 (libstdc++, libgcc, winpthread) go beside
# the library and the programs, in the build and in the installed bin/, so
# that they run on a Windows machine without MinGW. One runtime shared by the
# host program and the library gives them one std::cout, one heap and one
# exception machinery, as the shared libstdc++ does on Linux.
set(KIVXAL_WINDOWS_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT EXISTS "${dll_path}")
        message(FATAL_ERROR "MinGW-w64 runtime DLL ${dll} not found by ${CMAKE_CXX_COMPILER}")
    endif()
    get_filename_component(dll_path "${dll_path}" REALPATH)
    list(APPEND KIVXAL_WINDOWS_RUNTIME_DLLS "${dll_path}")
endforeach()
file(COPY ${KIVXAL_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
install(FILES ${KIVXAL_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
