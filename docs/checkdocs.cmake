# Runs Doxygen with the project's Doxyfile and fails when it warns.
# cmake -DDOXYGEN=<doxygen> -DDOXYFILE=<Doxyfile> -P checkdocs.cmake
execute_process(COMMAND "${DOXYGEN}" "${DOXYFILE}"
    RESULT_VARIABLE result ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "Doxygen failed or warned (exit status ${result}):\n${warnings}")
endif()
