# The API reference: `cmake --build --preset default --target docs` runs
# Doxygen over the installed headers into <build>/docs/html. A warning fails
# the target. It is not part of `all`.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
    message(STATUS "Doxygen not found (Debian: doxygen): no docs target")
    return()
endif()

# Doxygen's INPUT: the README as the main page, every installed header, and
# the example of each class, taken from the tested programs of tests/docs.
set(KIVXAL_DOC_INPUT "\"${CMAKE_CURRENT_SOURCE_DIR}/README.md\" \\\n    \"${CMAKE_CURRENT_SOURCE_DIR}/docs/class_examples.dox\"")
foreach(header ${KIVXAL_PUBLIC_HEADERS})
    string(APPEND KIVXAL_DOC_INPUT " \\\n    \"${header}\"")
endforeach()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/docs/Doxyfile.in ${CMAKE_CURRENT_BINARY_DIR}/Doxyfile @ONLY)
add_custom_target(docs
    COMMAND Doxygen::doxygen ${CMAKE_CURRENT_BINARY_DIR}/Doxyfile
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "API reference in ${CMAKE_CURRENT_BINARY_DIR}/docs/html"
    VERBATIM)
