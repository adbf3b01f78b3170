# What a build for Debian's packages (option KIVXAL_DEBIAN_PACKAGES) needs
# before its targets are made: the tools that make the packages, and the
# flags Debian builds its packages with.

# Without file, CPack stops at the packaging step; without dpkg-shlibdeps it
# makes packages with no Depends; pkg-config reads the installed kivxal.pc.
# All three are asked for now, at configure time.
set(missing "")
foreach(tool IN ITEMS file dpkg-shlibdeps dpkg-buildflags pkg-config)
    string(MAKE_C_IDENTIFIER "KIVXAL_${tool}" variable)
    string(TOUPPER ${variable} variable)
    find_program(${variable} ${tool})
    if(NOT ${variable})
        list(APPEND missing ${tool})
    endif()
endforeach()
if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "The Debian packages need ${missing}, not found: install the Debian packages "
                        "file, dpkg-dev and pkg-config (apt-get install -y file dpkg-dev pkg-config)")
endif()

# kivxal_debian_flags(VARIABLE OUTPUT): dpkg-buildflags' VARIABLE, hardened
# as Debian's packages are (stack protector, fortified calls, read-only
# relocations bound at load).
function(kivxal_debian_flags variable output)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${KIVXAL_DPKG_BUILDFLAGS} --get ${variable}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${output} ${flags} PARENT_SCOPE)
endfunction()

kivxal_debian_flags(CXXFLAGS compile_flags)
kivxal_debian_flags(CPPFLAGS preprocessor_flags)
kivxal_debian_flags(LDFLAGS link_flags)
# The checkout's path is mapped away, to nothing rather than to dpkg's ".":
# the debug information names the headers as abi/update.sh gives them
# (include/..., platform/...).
list(FILTER compile_flags EXCLUDE REGEX "^-ffile-prefix-map=")
list(APPEND compile_flags -ffile-prefix-map=${CMAKE_CURRENT_SOURCE_DIR}/=)
add_compile_options(${compile_flags} ${preprocessor_flags})
add_link_options(${link_flags})
string(JOIN " " shown ${compile_flags} ${preprocessor_flags} "; linked with" ${link_flags})
message(STATUS "Debian's build flags: ${shown}")

# The tool is a position-independent executable, as Debian's are.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
# Programs are linked with their installed run path (none in /usr) from the
# start, so that the checkout's path is nowhere in them and their build IDs
# are the same from any checkout.
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
