# Runs Doxygen over the public API; with -DCHECK=ON fails when it warns.
# cmake -DDOXYGEN=<doxygen> -DDOXYFILE=<Doxyfile> -DSOURCE_DIR=<source tree> [-DCHECK=ON] -P rundoxygen.cmake
#
# The private headers are read so that the definitions in the sources resolve
# to their classes (otherwise Doxygen warns about every private member
# function it meets), but every class they declare is kept out of the output.
# They are looked up at each run, so that a new private class needs no entry
# in the Doxyfile.
file(GLOB private_headers
    "${SOURCE_DIR}/src/findreplace/*_p.h" "${SOURCE_DIR}/src/widgets/*_p.h"
    "${SOURCE_DIR}/platform/*/*_p.h")
set(private_classes "")
foreach(header IN LISTS private_headers)
    file(STRINGS "${header}" declarations
        REGEX "^[ \t]*(class|struct)[ \t]+([A-Z0-9_]+_EXPORT[ \t]+)?[A-Za-z_][A-Za-z0-9_]*[^;]*$")
    foreach(declaration IN LISTS declarations)
        string(REGEX REPLACE "^[ \t]*(class|struct)[ \t]+([A-Z0-9_]+_EXPORT[ \t]+)?([A-Za-z_][A-Za-z0-9_]*).*$"
            "\\3" name "${declaration}")
        list(APPEND private_classes "${name}" "*::${name}")
    endforeach()
endforeach()
list(REMOVE_DUPLICATES private_classes)

get_filename_component(doc_dir "${DOXYFILE}" DIRECTORY)
set(run_file "${doc_dir}/Doxyfile.run")
list(JOIN private_headers "\" \"" inputs)
list(JOIN private_classes " " excluded)
file(WRITE "${run_file}" "@INCLUDE = \"${DOXYFILE}\"\nINPUT += \"${inputs}\"\nEXCLUDE_SYMBOLS += ${excluded}\n")

# Pages of classes that have left the API must not linger.
file(REMOVE_RECURSE "${doc_dir}/html")
execute_process(COMMAND "${DOXYGEN}" "${run_file}" WORKING_DIRECTORY "${doc_dir}"
    RESULT_VARIABLE result ERROR_VARIABLE warnings)
if(NOT warnings STREQUAL "")
    message("${warnings}")
endif()
if(NOT result EQUAL 0 OR (CHECK AND NOT warnings STREQUAL ""))
    message(FATAL_ERROR "Doxygen warned about the API documentation (exit status ${result})")
endif()
message(STATUS "API documentation: ${doc_dir}/html/index.html")
