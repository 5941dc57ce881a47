# Extracts the messages of src/ and platform/ into ${PO_DIR}/${DOMAIN}.pot
# and merges the result into every .po file of ${PO_DIR}.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h"
    "${SOURCE_DIR}/platform/*.cpp" "${SOURCE_DIR}/platform/*.h")
list(SORT sources)
include("${PO_DIR}/MessageKeywords.cmake")
list(TRANSFORM QUELORA_MESSAGE_KEYWORDS PREPEND "--keyword=" OUTPUT_VARIABLE keywords)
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
