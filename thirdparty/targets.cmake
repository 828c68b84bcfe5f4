# Included by a build tree: the bundled libraries as imported targets
# (thirdparty::jpeg, ...; see projects/), built in the tree shared by every
# build tree of this checkout for the same system and processor.  The target
# thirdparty_libraries brings that tree up to date, one build tree at a time.
set(GLIM_THIRDPARTY_BUILD ${CMAKE_SOURCE_DIR}/build/thirdparty CACHE PATH
    "Where the bundled libraries are built, one folder per system and processor, shared by the build trees")
string(TOLOWER ${GLIM_THIRDPARTY_BUILD}/${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR} thirdparty_tree)
set(thirdparty_prefix ${thirdparty_tree}/install)
# Imported targets' include folders must exist when the build is generated.
file(MAKE_DIRECTORY ${thirdparty_prefix}/include ${thirdparty_prefix}/lib)

# Each library's licence texts are installed beside the hosts, in
# licenses/PACKAGE/, and a DLL among them (an LGPL library, which a user
# may replace) in bin/ beside the hosts, where the build's programs find
# it too.
set(thirdparty_libraries "")
set(thirdparty_runtime "")
function(thirdparty_project package)
    cmake_parse_arguments(PARSE_ARGV 1 project "" "TARGET;BUILD_TARGET;DELAY_IMPORT" "LIBRARIES;LINK;CMAKE_ARGS;RUNTIME;LICENSES;PATCHES")
    list(TRANSFORM project_LIBRARIES PREPEND ${thirdparty_prefix}/)
    list(TRANSFORM project_RUNTIME PREPEND ${thirdparty_prefix}/)
    # A DLL loaded at the first call into it is linked through its
    # delay-import library, whose stubs call the loader's helper.
    set(delay_library "")
    if(project_DELAY_IMPORT)
        set(delay_library ${thirdparty_prefix}/${project_DELAY_IMPORT})
        list(APPEND project_LINK delayimp)
    endif()
    set(thirdparty_libraries ${thirdparty_libraries} ${project_LIBRARIES} ${delay_library} ${project_RUNTIME} PARENT_SCOPE)
    set(thirdparty_runtime ${thirdparty_runtime} ${project_RUNTIME} PARENT_SCOPE)
    foreach(license ${project_LICENSES})
        get_filename_component(name ${license} NAME)
        install(FILES ${thirdparty_prefix}/licenses/${package}/${name} DESTINATION licenses/${package})
    endforeach()
    install(FILES ${project_RUNTIME} DESTINATION bin)
    if(NOT project_TARGET)
        return()
    endif()
    list(POP_FRONT project_LIBRARIES first)
    if(delay_library)
        set(first ${delay_library})
    endif()
    if(project_RUNTIME)
        list(GET project_RUNTIME 0 dll)
        add_library(${project_TARGET} SHARED IMPORTED GLOBAL)
        set_target_properties(${project_TARGET} PROPERTIES IMPORTED_IMPLIB ${first} IMPORTED_LOCATION ${dll})
    else()
        add_library(${project_TARGET} STATIC IMPORTED GLOBAL)
        set_target_properties(${project_TARGET} PROPERTIES IMPORTED_LOCATION ${first})
    endif()
    set_target_properties(${project_TARGET} PROPERTIES
        INTERFACE_LINK_LIBRARIES "${project_LIBRARIES};${project_LINK}"
        INTERFACE_INCLUDE_DIRECTORIES ${thirdparty_prefix}/include)
    add_dependencies(${project_TARGET} thirdparty_libraries)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/pins.cmake)
thirdparty_read_pins(${CMAKE_CURRENT_LIST_DIR}/sources.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sources.txt)
foreach(package ${thirdparty_packages})
    include(${CMAKE_CURRENT_LIST_DIR}/projects/${package}.cmake)
endforeach()

# The shared tree takes this tree's toolchain file (a native build hands on
# its compilers).  Under make, $(MAKE) hands it this build's job slots.
if(CMAKE_TOOLCHAIN_FILE)
    get_filename_component(toolchain ${CMAKE_TOOLCHAIN_FILE} REALPATH BASE_DIR ${CMAKE_SOURCE_DIR})
    set(thirdparty_compilers -DTOOLCHAIN=${toolchain})
else()
    set(thirdparty_compilers -DC_COMPILER=${CMAKE_C_COMPILER} -DCXX_COMPILER=${CMAKE_CXX_COMPILER})
endif()
if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(thirdparty_make -DMAKE=$(MAKE))
endif()
add_custom_target(thirdparty_libraries
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_LIST_DIR} -DTREE=${thirdparty_tree}
            "-DGENERATOR=${CMAKE_GENERATOR}" ${thirdparty_compilers} ${thirdparty_make}
            -P ${CMAKE_CURRENT_LIST_DIR}/build-shared.cmake
    BYPRODUCTS ${thirdparty_libraries}
    COMMENT "Bundled libraries in ${thirdparty_tree}"
    VERBATIM)
if(thirdparty_runtime)
    add_custom_command(TARGET thirdparty_libraries POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${thirdparty_runtime} ${CMAKE_BINARY_DIR}/bin/
        VERBATIM)
endif()
# Which host links which bundled library, beside their licence texts.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/libraries-used.txt DESTINATION licenses RENAME README.txt)
