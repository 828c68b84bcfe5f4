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

set(thirdparty_libraries "")
function(thirdparty_project package)
    cmake_parse_arguments(PARSE_ARGV 1 project "" "TARGET;BUILD_TARGET" "LIBRARIES;LINK;CMAKE_ARGS")
    list(TRANSFORM project_LIBRARIES PREPEND ${thirdparty_prefix}/)
    set(thirdparty_libraries ${thirdparty_libraries} ${project_LIBRARIES} PARENT_SCOPE)
    if(NOT project_TARGET)
        return()
    endif()
    list(POP_FRONT project_LIBRARIES first)
    add_library(${project_TARGET} STATIC IMPORTED GLOBAL)
    set_target_properties(${project_TARGET} PROPERTIES
        IMPORTED_LOCATION ${first}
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
    get_filename_component(toolchain ${CMAKE_TOOLCHAIN_FILE} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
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
