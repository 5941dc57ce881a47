# quelora_add_sources(PUBLIC <installed headers...> PRIVATE <other sources...>)
# Adds a folder's files to the Quelora target and installs its public headers.
# The folder is on the include path of Quelora's own sources and of
# QueloraInternal (tests, benchmarks, fuzz targets), never of Quelora's users:
# they see the public headers only, through the forwarding headers.
function(quelora_add_sources)
    cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
    target_sources(Quelora PRIVATE ${ARG_PUBLIC} ${ARG_PRIVATE})
    target_include_directories(Quelora PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_include_directories(QueloraInternal INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
    if(ARG_PUBLIC)
        install(FILES ${ARG_PUBLIC} DESTINATION ${QUELORA_INSTALL_INCLUDEDIR}/Quelora)
    endif()
    # <Quelora/header.h> works in the build tree as after install.
    get_target_property(quelora_binary_dir Quelora BINARY_DIR)
    foreach(header IN LISTS ARG_PUBLIC)
        file(CONFIGURE OUTPUT "${quelora_binary_dir}/include/Quelora/${header}"
            CONTENT "#include \"${CMAKE_CURRENT_SOURCE_DIR}/${header}\"\n")
    endforeach()
endfunction()
