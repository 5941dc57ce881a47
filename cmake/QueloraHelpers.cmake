# Shared settings for every target of the tree (libraries, tests, benchmarks,
# the demo); every target passes here, so the sanitizer switch reaches all.
function(quelora_set_warnings target)
    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor>)
    if(QUELORA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>)
    endif()
    # QT_DISABLE_DEPRECATED_BEFORE would also hide Qt 6's deprecation warnings:
    # the Qt 6 build warns about everything deprecated up to its oldest Qt 6.
    if(QT_MAJOR_VERSION EQUAL 6)
        target_compile_definitions(${target} PRIVATE QT_DEPRECATED_WARNINGS_SINCE=0x060400)
    endif()
    quelora_set_sanitizers(${target})
endfunction()

# With QUELORA_SANITIZE, a finding stops the program (no recovery), so a test
# with undefined behaviour fails instead of printing and passing. A fuzzing
# build (QUELORA_BUILD_FUZZERS with Clang) instruments every target for
# libFuzzer's coverage as well; quelora_add_fuzzer adds the fuzzer's main.
function(quelora_set_sanitizers target)
    set(flags)
    if(QUELORA_FUZZING)
        set(flags -fsanitize=fuzzer-no-link,address,undefined)
    elseif(QUELORA_SANITIZE)
        set(flags -fsanitize=address,undefined)
    else()
        return()
    endif()
    list(APPEND flags -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_compile_options(${target} PRIVATE ${flags})
    target_link_options(${target} PRIVATE ${flags})
endfunction()

# quelora_add_fuzzer(<name> SOURCES <files...> LIBRARIES <targets...>)
# Builds the libFuzzer program fuzz_<name> with the sanitizers of
# quelora_set_sanitizers and libFuzzer's own main.
function(quelora_add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    set(target fuzz_${name})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
    quelora_set_warnings(${target})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
endfunction()

# Library code never converts between 8-bit strings and QString implicitly.
function(quelora_set_strict_strings target)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
        QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER QT_STRICT_ITERATORS
        QT_DISABLE_DEPRECATED_BEFORE=0x050F00)
endfunction()

# quelora_add_library(<target> NAMESPACE <ns> EXPORT_NAME <name> INCLUDE_PREFIX <dir>
#                     EXPORT_MACRO_BASE <BASE> [FLAT_INCLUDES] HEADERS <installed headers...>
#                     DESCRIPTION <text>
#                     PKGCONFIG_REQUIRES <pkg-config modules of the public dependencies...>
#                     PKGCONFIG_REQUIRES_PRIVATE <modules of the private ones...>)
# Creates a shared library with an alias <ns>::<name>, an export header
# <dir>/<lowercase base>_export.h, an install rule for the listed headers
# and a pkg-config file <target>.pc for builds without CMake.
# Users include the headers as <dir/header.h>, in the build tree (through
# forwarding headers) as after install; only the parent of <dir> is on their
# include path, so that short header names cannot collide. FLAT_INCLUDES puts
# <dir> itself on the path as well (Quelora: Designer's generated code
# includes "ztextedit.h"). Either way users see the listed headers only.
#
# <target>Internal (an INTERFACE target, never installed or exported) is the
# library as its own sources see it: its private headers and the classes
# exported for tests only. Its tests, benchmarks and fuzz targets link it.
function(quelora_add_library target)
    cmake_parse_arguments(ARG "FLAT_INCLUDES" "NAMESPACE;EXPORT_NAME;INCLUDE_PREFIX;EXPORT_MACRO_BASE;EXPORT_SET;DESCRIPTION"
        "HEADERS;PKGCONFIG_REQUIRES;PKGCONFIG_REQUIRES_PRIVATE" ${ARGN})
    add_library(${target} SHARED)
    add_library(${ARG_NAMESPACE}::${ARG_EXPORT_NAME} ALIAS ${target})
    set_target_properties(${target} PROPERTIES
        EXPORT_NAME ${ARG_EXPORT_NAME}
        OUTPUT_NAME ${target}${QUELORA_NAME_SUFFIX}
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        # Installed libraries find the libraries they depend on beside them.
        INSTALL_RPATH "$ORIGIN")
    string(TOLOWER "${ARG_EXPORT_MACRO_BASE}" base_lower)
    set(export_header "${CMAKE_CURRENT_BINARY_DIR}/include/${ARG_INCLUDE_PREFIX}/${base_lower}_export.h")
    # <BASE>_AUTOTEST_EXPORT exports an internal class only in a build with
    # tests or fuzzers, so those programs can reach it without making it part of the API.
    string(TOUPPER "${ARG_EXPORT_MACRO_BASE}" base_upper)
    set(autotest_content "
#ifdef ${base_upper}_AUTOTESTS
#  define ${base_upper}_AUTOTEST_EXPORT ${base_upper}_EXPORT
#else
#  define ${base_upper}_AUTOTEST_EXPORT ${base_upper}_NO_EXPORT
#endif")
    generate_export_header(${target} BASE_NAME ${ARG_EXPORT_MACRO_BASE} EXPORT_FILE_NAME "${export_header}"
        CUSTOM_CONTENT_FROM_VARIABLE autotest_content)
    add_library(${target}Internal INTERFACE)
    target_link_libraries(${target}Internal INTERFACE ${target})
    if(BUILD_TESTING OR QUELORA_FUZZING)
        target_compile_definitions(${target} PRIVATE ${base_upper}_AUTOTESTS)
        target_compile_definitions(${target}Internal INTERFACE ${base_upper}_AUTOTESTS)
    endif()
    foreach(header IN LISTS ARG_HEADERS)
        file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/include/${ARG_INCLUDE_PREFIX}/${header}"
            CONTENT "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${header}\"\n")
    endforeach()
    set(private_dirs "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/include/${ARG_INCLUDE_PREFIX}")
    target_include_directories(${target}
        PRIVATE
            ${private_dirs}
        PUBLIC
            "$<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>"
            "$<INSTALL_INTERFACE:${QUELORA_INSTALL_INCLUDEDIR}>")
    target_include_directories(${target}Internal INTERFACE ${private_dirs})
    if(ARG_FLAT_INCLUDES)
        # The forwarding headers, not the sources: the folders of the
        # sources hold the private headers too.
        target_include_directories(${target} PUBLIC
            "$<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include/${ARG_INCLUDE_PREFIX}>"
            "$<INSTALL_INTERFACE:${QUELORA_INSTALL_INCLUDEDIR}/${ARG_INCLUDE_PREFIX}>")
    endif()
    quelora_set_warnings(${target})
    quelora_set_strict_strings(${target})
    install(TARGETS ${target} EXPORT ${ARG_EXPORT_SET}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${QUELORA_INSTALL_INCLUDEDIR})
    install(FILES ${ARG_HEADERS} "${export_header}"
        DESTINATION ${QUELORA_INSTALL_INCLUDEDIR}/${ARG_INCLUDE_PREFIX})
    set(pc_flat_dir "")
    if(ARG_FLAT_INCLUDES)
        set(pc_flat_dir "${ARG_INCLUDE_PREFIX}")
    endif()
    quelora_install_pkgconfig(${target} "${ARG_DESCRIPTION}" "${pc_flat_dir}"
        "${ARG_PKGCONFIG_REQUIRES}" "${ARG_PKGCONFIG_REQUIRES_PRIVATE}")
endfunction()

# Writes and installs <target><major>.pc (requires name the other packages
# of the tree with the major too: quelora_pkgconfig_name). Its paths are relative to the file's own
# folder (${pcfiledir}), so the install may go to any prefix and move later.
# Qt's modules want position-independent code in the programs that use them.
# flat_dir, when not empty, is the folder under includedir that is on the
# include path as well (see FLAT_INCLUDES).
function(quelora_install_pkgconfig target description flat_dir requires requires_private)
    set(pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
    if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
        set(prefix_from_pc "${CMAKE_INSTALL_PREFIX}")
    else()
        file(RELATIVE_PATH prefix_from_pc "/root/${pc_dir}" "/root")
        string(REGEX REPLACE "/$" "" prefix_from_pc "${prefix_from_pc}")
        set(prefix_from_pc "\${pcfiledir}/${prefix_from_pc}")
    endif()
    set(install_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
    set(install_INCLUDEDIR "${QUELORA_INSTALL_INCLUDEDIR}")
    foreach(dir LIBDIR INCLUDEDIR)
        if(IS_ABSOLUTE "${install_${dir}}")
            set(pc_${dir} "${install_${dir}}")
        else()
            set(pc_${dir} "\${prefix}/${install_${dir}}")
        endif()
    endforeach()
    list(JOIN requires " " requires_text)
    list(JOIN requires_private " " requires_private_text)
    if(NOT description)
        set(description "${target} library of ${PROJECT_NAME}")
    endif()
    set(flat_cflag "")
    if(flat_dir)
        set(flat_cflag "-I\${includedir}/${flat_dir} ")
    endif()
    set(name "${target}${QUELORA_NAME_SUFFIX}")
    set(pc_file "${CMAKE_CURRENT_BINARY_DIR}/${name}.pc")
    file(WRITE "${pc_file}"
"prefix=${prefix_from_pc}
libdir=${pc_LIBDIR}
includedir=${pc_INCLUDEDIR}

Name: ${name}
Description: ${description}
Version: ${PROJECT_VERSION}
Requires: ${requires_text}
Requires.private: ${requires_private_text}
Libs: -L\${libdir} -l${name}
Cflags: ${flat_cflag}-I\${includedir} -fPIC
")
    install(FILES "${pc_file}" DESTINATION "${pc_dir}")
endfunction()

# quelora_install_package(<PackageName> EXPORT_SET <set> NAMESPACE <ns> CONFIG_IN <file>)
# Installs the CMake package <PackageName><major> (Quelora5, Quelora6).
function(quelora_install_package base)
    cmake_parse_arguments(ARG "" "EXPORT_SET;NAMESPACE;CONFIG_IN" "" ${ARGN})
    set(package "${base}${QUELORA_NAME_SUFFIX}")
    set(config_dir "${CMAKE_INSTALL_LIBDIR}/cmake/${package}")
    install(EXPORT ${ARG_EXPORT_SET} NAMESPACE ${ARG_NAMESPACE}::
        FILE ${package}Targets.cmake DESTINATION ${config_dir})
    configure_package_config_file("${ARG_CONFIG_IN}"
        "${CMAKE_CURRENT_BINARY_DIR}/${package}Config.cmake"
        INSTALL_DESTINATION ${config_dir})
    write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/${package}ConfigVersion.cmake"
        VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${package}Config.cmake"
                  "${CMAKE_CURRENT_BINARY_DIR}/${package}ConfigVersion.cmake"
        DESTINATION ${config_dir})
endfunction()
