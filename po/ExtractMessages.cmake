# Extracts the messages of the sources under SOURCE_DIRS (comma-separated,
# relative to SOURCE_DIR) into ${PO_DIR}/${DOMAIN}.pot and merges the result
# into every .po file of ${PO_DIR}. UI_FILES (comma-separated) are Qt Designer
# forms compiled with "uic -tr ${UI_FUNCTION}": their texts are read from
# what uic makes of them, written to WORK_DIR.
cmake_minimum_required(VERSION 3.16)
string(REPLACE "," ";" source_dirs "${SOURCE_DIRS}")
set(patterns "")
foreach(dir IN LISTS source_dirs)
    list(APPEND patterns "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.h")
endforeach()
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" ${patterns})
list(SORT sources)
include("${CMAKE_CURRENT_LIST_DIR}/MessageKeywords.cmake")
set(all_keywords ${QUELORA_MESSAGE_KEYWORDS})

if(UI_FILES)
    string(REPLACE "," ";" ui_files "${UI_FILES}")
    file(MAKE_DIRECTORY "${WORK_DIR}")
    foreach(ui_file IN LISTS ui_files)
        get_filename_component(name "${ui_file}" NAME_WE)
        set(generated "${WORK_DIR}/ui_${name}.h")
        execute_process(COMMAND "${UIC}" -tr "${UI_FUNCTION}" -o "${generated}" "${SOURCE_DIR}/${ui_file}"
            RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "uic failed on ${ui_file}")
        endif()
        list(APPEND sources "${generated}")
    endforeach()
    # uic passes a form text's disambiguation comment, or a null pointer.
    list(APPEND all_keywords "${UI_FUNCTION}:1,2c" "${UI_FUNCTION}:1")
endif()

list(TRANSFORM all_keywords PREPEND "--keyword=" OUTPUT_VARIABLE keywords)
execute_process(
    COMMAND "${XGETTEXT}" --from-code=UTF-8 -C --no-location --sort-output
        -k ${keywords} --package-name=Quelora --package-version=${VERSION}
        --msgid-bugs-address=quelora@localhost
        -o "${PO_DIR}/${DOMAIN}.pot" ${sources}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "xgettext failed")
endif()
file(GLOB po_files "${PO_DIR}/*.po")
foreach(po_file IN LISTS po_files)
    execute_process(COMMAND "${MSGMERGE}" --quiet --update --backup=none --no-location --no-fuzzy-matching
        --sort-output "${po_file}" "${PO_DIR}/${DOMAIN}.pot")
endforeach()
