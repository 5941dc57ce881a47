# Installs the build tree into a scratch prefix (never the configured one),
# builds the consumer application against it with find_package(Quelora) and
# runs it in English, German and French, then once more after the whole install
# was moved elsewhere: an install must find its own catalogues.
set(prefix "${WORK_DIR}/prefix")
set(moved_prefix "${WORK_DIR}/moved-prefix")
set(consumer_build "${WORK_DIR}/consumer")
file(REMOVE_RECURSE "${WORK_DIR}")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install failed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${consumer_build}"
        "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_BUILD_TYPE=Release
        "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring the consumer against the installed package failed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${consumer_build}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building the consumer failed")
endif()

# run_consumer(<what> <expected output> <environment assignments...>)
function(run_consumer what expected)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 ${ARGN} "${consumer_build}/consumer"
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "${expected}\n")
        message(FATAL_ERROR "${what}: the consumer printed '${output}' (${errors}), expected '${expected}'")
    endif()
endfunction()

# run_form_consumer(<what> <Designer plug-in file> <environment assignments...>)
# The uic form's widgets, then the widgets the installed plug-in offers.
function(run_form_consumer what plugin)
    set(expected "ZTextEdit ZRichTextEdit ZRichTextWidget ZPluralHandlingSpinBox 1 3 copies | ZRichTextEdit ZRichTextWidget ZTextEdit ZPluralHandlingSpinBox")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ${ARGN}
            "${consumer_build}/formconsumer" "${plugin}"
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "${expected}\n")
        message(FATAL_ERROR "${what}: the form consumer printed '${output}' (${errors}), expected '${expected}'")
    endif()
endfunction()

run_consumer("English" "${EXPECTED}" LANGUAGE=)
run_consumer("German" "${EXPECTED_DE}" LANGUAGE=de)
run_consumer("French" "${EXPECTED_FR}" LANGUAGE=fr)

# The Designer plug-in lands in its folder under the prefix (an absolute
# folder is outside any scratch prefix and is not checked).
if(NOT IS_ABSOLUTE "${DESIGNER_PLUGIN}")
    set(plugin "${prefix}/${DESIGNER_PLUGIN}")
    if(NOT EXISTS "${plugin}")
        message(FATAL_ERROR "the Designer plug-in was not installed as ${DESIGNER_PLUGIN}")
    endif()
    run_form_consumer("Designer form" "${plugin}")
endif()

# Installed headers must not pull private ones.
file(GLOB_RECURSE private_headers "${prefix}/include/*_p.h")
if(private_headers)
    message(FATAL_ERROR "private headers were installed: ${private_headers}")
endif()

file(RENAME "${prefix}" "${moved_prefix}")
file(GLOB installed_libdirs LIST_DIRECTORIES true "${moved_prefix}/lib*")
list(JOIN installed_libdirs ":" library_path)
run_consumer("German, install moved" "${EXPECTED_DE}" LANGUAGE=de "LD_LIBRARY_PATH=${library_path}")
if(NOT IS_ABSOLUTE "${DESIGNER_PLUGIN}")
    run_form_consumer("Designer form, install moved" "${moved_prefix}/${DESIGNER_PLUGIN}"
        "LD_LIBRARY_PATH=${library_path}")
endif()
