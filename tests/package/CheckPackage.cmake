# Installs the build tree into a scratch prefix (never the configured one),
# builds the consumer application against it with find_package(Quelora) and
# runs it in English, German and French, then once more after the whole install
# was moved elsewhere: an install must find its own catalogues.
set(prefix "${WORK_DIR}/prefix")
set(moved_prefix "${WORK_DIR}/moved-prefix")
set(consumer_build "${WORK_DIR}/consumer")
file(REMOVE_RECURSE "${WORK_DIR}")

# The other major's install first, when given; this install may add files
# beside its files but never change one of them.
set(other_files "")
if(OTHER_BUILD_DIR)
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${OTHER_BUILD_DIR}" --prefix "${prefix}"
        RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "installing the other Qt major's build (${OTHER_BUILD_DIR}) failed")
    endif()
    file(GLOB_RECURSE other_files LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
    foreach(file IN LISTS other_files)
        if(IS_SYMLINK "${prefix}/${file}")
            file(READ_SYMLINK "${prefix}/${file}" hash_${file})
        else()
            file(SHA256 "${prefix}/${file}" hash_${file})
        endif()
    endforeach()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install failed")
endif()
foreach(file IN LISTS other_files)
    if(IS_SYMLINK "${prefix}/${file}")
        file(READ_SYMLINK "${prefix}/${file}" now)
    else()
        file(SHA256 "${prefix}/${file}" now)
    endif()
    if(NOT now STREQUAL hash_${file})
        message(FATAL_ERROR "installing over the other Qt major's build changed ${file}")
    endif()
endforeach()
if(OTHER_BUILD_DIR)
    list(LENGTH other_files count)
    message(STATUS "${count} files of the other Qt major's install are unchanged")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${consumer_build}"
        "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_BUILD_TYPE=Release -DQT_MAJOR_VERSION=${QT_MAJOR}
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
    set(expected "ZTextEdit ZRichTextEdit ZRichTextWidget ZPluralHandlingSpinBox 1 3 copies | ZRichTextEdit ZRichTextWidget ZTextEdit ZPluralHandlingSpinBox ZFindBar")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ${ARGN}
            "${consumer_build}/formconsumer" "${plugin}"
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "${expected}\n")
        message(FATAL_ERROR "${what}: the form consumer printed '${output}' (${errors}), expected '${expected}'")
    endif()
endfunction()

# run_editor_consumer(<what> <environment assignments...>)
# Find, replace and spell checking in a ZTextEdit of an outside application.
function(run_editor_consumer what)
    set(expected "2 31 | spot the speling mistake, then spot it again. | 1 1 10")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ${ARGN}
            "${consumer_build}/editorconsumer"
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "${expected}\n")
        message(FATAL_ERROR "${what}: the editor consumer printed '${output}' (${errors}), expected '${expected}'")
    endif()
endfunction()

# Each library is installed as lib<name>.so -> lib<name>.so.<major> ->
# lib<name>.so.<version>, and its SONAME names the major version.
find_program(READELF readelf)
foreach(base IN LISTS LIBRARIES)
    set(library "${base}${NAME_SUFFIX}")
    file(GLOB_RECURSE found "${prefix}/lib*/lib${library}.so.${VERSION}")
    if(NOT found)
        message(FATAL_ERROR "lib${library}.so.${VERSION} was not installed")
    endif()
    get_filename_component(dir "${found}" DIRECTORY)
    foreach(link "lib${library}.so" "lib${library}.so.${SOVERSION}")
        if(NOT IS_SYMLINK "${dir}/${link}")
            message(FATAL_ERROR "${link} is not installed as a link")
        endif()
    endforeach()
    if(READELF)
        execute_process(COMMAND "${READELF}" -d "${found}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
        if(NOT result EQUAL 0 OR NOT dynamic MATCHES "Library soname: \\[lib${library}\\.so\\.${SOVERSION}\\]")
            message(FATAL_ERROR "lib${library} has no SONAME lib${library}.so.${SOVERSION}")
        endif()
    endif()
endforeach()

run_consumer("English" "${EXPECTED}" LANGUAGE=)
run_editor_consumer("Text edit")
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

# Only public headers: no private ones, and nothing but headers.
file(GLOB_RECURSE installed_files RELATIVE "${prefix}/include" "${prefix}/include/*")
foreach(file IN LISTS installed_files)
    if(NOT file MATCHES "\\.h$")
        message(FATAL_ERROR "not a header in include/: ${file}")
    endif()
endforeach()

file(RENAME "${prefix}" "${moved_prefix}")
file(GLOB installed_libdirs LIST_DIRECTORIES true "${moved_prefix}/lib*")
list(JOIN installed_libdirs ":" library_path)
run_consumer("German, install moved" "${EXPECTED_DE}" LANGUAGE=de "LD_LIBRARY_PATH=${library_path}")
if(NOT IS_ABSOLUTE "${DESIGNER_PLUGIN}")
    run_form_consumer("Designer form, install moved" "${moved_prefix}/${DESIGNER_PLUGIN}"
        "LD_LIBRARY_PATH=${library_path}")
endif()

# Every library has a pkg-config file that works from wherever the install
# ended up: a one-file program compiles and links with what it says, and runs,
# with the loader's path or with the rpath the README gives.
find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB_RECURSE pc_files "${moved_prefix}/*.pc")
set(pc_dirs "")
foreach(pc_file IN LISTS pc_files)
    get_filename_component(dir "${pc_file}" DIRECTORY)
    list(APPEND pc_dirs "${dir}")
endforeach()
list(REMOVE_DUPLICATES pc_dirs)
list(JOIN pc_dirs ":" pkg_config_path)
set(expected_Quelora "Quelora ${VERSION} 1")
set(expected_VantroI18n "VantroI18n 1 of 2")
set(expected_VantroWidgetsAddons "VantroWidgetsAddons Go")
set(expected_VantroCompletion "VantroCompletion 2")
set(expected_VantroConfigWidgets "VantroConfigWidgets 1")
set(expected_VantroColorScheme "VantroColorScheme 1")
set(expected_Orthon "Orthon 1")
foreach(base IN LISTS LIBRARIES)
    set(library "${base}${NAME_SUFFIX}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${pkg_config_path}"
            "${PKG_CONFIG}" --cflags --libs "${library}"
        OUTPUT_VARIABLE flags ERROR_VARIABLE errors RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "pkg-config --cflags --libs ${library} failed: ${errors}")
    endif()
    if(NOT flags MATCHES "-l${library}( |$)")
        message(FATAL_ERROR "pkg-config gives no -l${library}: ${flags}")
    endif()
    separate_arguments(flag_list UNIX_COMMAND "${flags}")
    separate_arguments(consumer_flag_list UNIX_COMMAND "${CONSUMER_FLAGS}")
    set(program "${WORK_DIR}/pkgconfig-${library}")
    execute_process(COMMAND "${CXX}" -std=c++17 ${consumer_flag_list} "-DQUELORA_CATALOGUE=\"${CATALOGUE}\""
            "${PKGCONFIG_SOURCES}/${base}.cpp"
            -o "${program}" ${flag_list}
        ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "a program did not build with pkg-config's flags for ${library} (${flags}):\n${errors}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 LANGUAGE= QT_QPA_PLATFORM=offscreen
            "LD_LIBRARY_PATH=${library_path}" "${program}"
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "${expected_${base}}\n")
        message(FATAL_ERROR "the pkg-config program of ${library} printed '${output}' (${errors}), "
            "expected '${expected_${base}}'")
    endif()

    # The documented way to run without the loader's path: the program
    # remembers the library folder pkg-config names
    # (-Wl,-rpath,$(pkg-config --variable=libdir ...)).
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${pkg_config_path}"
            "${PKG_CONFIG}" --variable=libdir "${library}"
        OUTPUT_VARIABLE libdir RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0 OR NOT IS_DIRECTORY "${libdir}")
        message(FATAL_ERROR "pkg-config --variable=libdir ${library} names no folder: '${libdir}'")
    endif()
    set(rpath_program "${WORK_DIR}/pkgconfig-rpath-${library}")
    execute_process(COMMAND "${CXX}" -std=c++17 ${consumer_flag_list} "-DQUELORA_CATALOGUE=\"${CATALOGUE}\""
            "${PKGCONFIG_SOURCES}/${base}.cpp" -o "${rpath_program}" ${flag_list} "-Wl,-rpath,${libdir}"
        ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "a program did not build with -Wl,-rpath,${libdir} for ${library}:\n${errors}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=LD_LIBRARY_PATH LC_ALL=C.UTF-8 LANGUAGE=
            QT_QPA_PLATFORM=offscreen "${rpath_program}"
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "${expected_${base}}\n")
        message(FATAL_ERROR "the pkg-config program of ${library} built with its rpath printed '${output}' "
            "(${errors}), expected '${expected_${base}}'")
    endif()
endforeach()
