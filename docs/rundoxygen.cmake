# Runs Doxygen over the public API; with -DCHECK=ON fails when it warns.
# cmake -DDOXYGEN=<doxygen> -DDOXYFILE=<Doxyfile> -DBINARY_DIR=<build tree> [-DCHECK=ON] -P rundoxygen.cmake
#
# The public API is what gets installed: the headers that the build tree
# forwards as <Library/header.h> (each forwarding header names its source),
# and the sources beside them, which hold the documentation. A header added
# to a library's installed list is therefore documented, or the check fails.
#
# The private headers of those folders are read so that the definitions in
# the sources resolve to their classes (otherwise Doxygen warns about every
# private member function it meets), but every class they declare is kept
# out of the output.
file(GLOB forwarding_headers
    "${BINARY_DIR}/src/include/Quelora/*.h" "${BINARY_DIR}/platform/*/include/*/*.h")
set(public_headers "")
set(source_dirs "")
foreach(forwarding IN LISTS forwarding_headers)
    if(forwarding MATCHES "_export\\.h$")
        continue()
    endif()
    file(STRINGS "${forwarding}" target LIMIT_COUNT 1 REGEX "^#include \"[^\"]+\"$")
    if(target)
        string(REGEX REPLACE "^#include \"([^\"]+)\"$" "\\1" header "${target}")
        get_filename_component(dir "${header}" DIRECTORY)
        list(APPEND source_dirs "${dir}")
    else()
        set(header "${forwarding}") # generated in the build tree (the version header)
    endif()
    list(APPEND public_headers "${header}")
endforeach()
list(REMOVE_DUPLICATES source_dirs)

set(sources "")
set(private_headers "")
foreach(dir IN LISTS source_dirs)
    file(GLOB dir_sources "${dir}/*.cpp")
    file(GLOB dir_private_headers "${dir}/*_p.h")
    list(APPEND sources ${dir_sources})
    list(APPEND private_headers ${dir_private_headers})
endforeach()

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
list(JOIN public_headers "\" \\\n    \"" public_inputs)
list(JOIN sources "\" \\\n    \"" source_inputs)
list(JOIN private_headers "\" \\\n    \"" private_inputs)
list(JOIN private_classes " " excluded)
file(WRITE "${run_file}" "@INCLUDE = \"${DOXYFILE}\"
INPUT += \"${public_inputs}\"
INPUT += \"${source_inputs}\"
INPUT += \"${private_inputs}\"
EXCLUDE_SYMBOLS += ${excluded}
")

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
