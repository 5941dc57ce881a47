# Every translation macro of the translation library, and every one the
# sources of src/ and platform/ call, is a keyword of the message
# extraction: a message made by any other would never reach the catalogue.
cmake_minimum_required(VERSION 3.16)
include("${PO_DIR}/MessageKeywords.cmake")
set(keywords "")
foreach(keyword IN LISTS QUELORA_MESSAGE_KEYWORDS)
    string(REGEX REPLACE ":.*" "" name "${keyword}")
    list(APPEND keywords "${name}")
endforeach()

set(used "")
file(STRINGS "${SOURCE_DIR}/platform/i18n/zlocalizedstring.h" definitions
    REGEX "^#define [a-z]*i18n[a-z]*\\(")
foreach(line IN LISTS definitions)
    string(REGEX MATCH "^#define ([a-z]*i18n[a-z]*)\\(" match "${line}")
    list(APPEND used "${CMAKE_MATCH_1}")
endforeach()
if(NOT used)
    message(FATAL_ERROR "no translation macro found in platform/i18n/zlocalizedstring.h")
endif()

file(GLOB_RECURSE sources
    "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h"
    "${SOURCE_DIR}/platform/*.cpp" "${SOURCE_DIR}/platform/*.h")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "[A-Za-z_]*i18n[A-Za-z_]*[ \t]*\\(")
    foreach(line IN LISTS lines)
        string(REGEX MATCHALL "[A-Za-z_]*i18n[A-Za-z_]*[ \t]*\\(" calls "${line}")
        foreach(call IN LISTS calls)
            string(REGEX REPLACE "[ \t]*\\($" "" name "${call}")
            list(APPEND used "${name}")
        endforeach()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES used)

set(missing "")
foreach(name IN LISTS used)
    if(NOT name IN_LIST keywords)
        list(APPEND missing "${name}")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "translation functions that are no extraction keyword: ${missing}")
endif()
