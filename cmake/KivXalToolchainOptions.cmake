# Options of the library's target that only some compilers, linkers or
# object formats take: each is set only where it is taken, so that another
# compiler configures and builds with the rest.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

# Calls inside the library bind to its own definitions (no interposition by
# other objects), so that they can be inlined. Only ELF shared objects can be
# interposed: a Windows DLL cannot.
if(NOT WIN32)
    check_cxx_compiler_flag(-fno-semantic-interposition KIVXAL_CXX_HAS_NO_SEMANTIC_INTERPOSITION)
    if(KIVXAL_CXX_HAS_NO_SEMANTIC_INTERPOSITION)
        target_compile_options(kivxal PRIVATE -fno-semantic-interposition)
    endif()
endif()

# Every symbol the library uses must resolve when it is linked (the fuzzers'
# runtime comes with the programs instead).
if(NOT KIVXAL_BUILD_FUZZ)
    check_linker_flag(CXX -Wl,--no-undefined KIVXAL_LINKER_HAS_NO_UNDEFINED)
    if(KIVXAL_LINKER_HAS_NO_UNDEFINED)
        target_link_options(kivxal PRIVATE -Wl,--no-undefined)
    endif()
endif()

# An ELF library exports its own interface only (abi/libkivxal.map): the
# standard library's template instances made in its code stay local. A
# Windows DLL exports what is marked for export alone.
if(NOT WIN32)
    set(KIVXAL_EXPORT_MAP ${CMAKE_CURRENT_SOURCE_DIR}/abi/libkivxal.map)
    check_linker_flag(CXX -Wl,--version-script=${KIVXAL_EXPORT_MAP} KIVXAL_LINKER_HAS_VERSION_SCRIPT)
    if(KIVXAL_LINKER_HAS_VERSION_SCRIPT)
        target_link_options(kivxal PRIVATE -Wl,--version-script=${KIVXAL_EXPORT_MAP})
        set_property(TARGET kivxal APPEND PROPERTY LINK_DEPENDS ${KIVXAL_EXPORT_MAP})
    endif()
endif()
