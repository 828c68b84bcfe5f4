# glim_host_manifest(TARGET): the hosts' application manifest (UTF-8 as
# the ANSI code page) embedded in the program TARGET.
set(GLIM_HOST_MANIFEST_RC ${CMAKE_CURRENT_LIST_DIR}/utf8.rc)
set_source_files_properties(${GLIM_HOST_MANIFEST_RC} PROPERTIES
    OBJECT_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/utf8.manifest)

function(glim_host_manifest target)
    target_sources(${target} PRIVATE ${GLIM_HOST_MANIFEST_RC})
endfunction()
