# glim_host_manifest(TARGET [COMMON_CONTROLS]): the hosts' application
# manifest (UTF-8 as the ANSI code page) embedded in the program TARGET.
# COMMON_CONTROLS adds the dependency on version 6 of the common controls
# that a windowed host asks for.  One template makes every variant.
set(GLIM_HOST_MANIFEST_DIR ${CMAKE_CURRENT_LIST_DIR})

function(glim_host_manifest target)
    cmake_parse_arguments(PARSE_ARGV 1 manifest "COMMON_CONTROLS" "" "")
    set(variant utf8)
    set(GLIM_MANIFEST_DEPENDENCIES "")
    if(manifest_COMMON_CONTROLS)
        set(variant utf8-common-controls)
        file(READ ${GLIM_HOST_MANIFEST_DIR}/common-controls.xml GLIM_MANIFEST_DEPENDENCIES)
    endif()
    set(GLIM_MANIFEST_FILE ${CMAKE_BINARY_DIR}/manifests/${variant}.manifest)
    set(rc ${CMAKE_BINARY_DIR}/manifests/${variant}.rc)
    configure_file(${GLIM_HOST_MANIFEST_DIR}/host.manifest.in ${GLIM_MANIFEST_FILE} @ONLY)
    configure_file(${GLIM_HOST_MANIFEST_DIR}/host.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${GLIM_MANIFEST_FILE})
    target_sources(${target} PRIVATE ${rc})
endfunction()
