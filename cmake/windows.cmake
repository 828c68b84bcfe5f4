# The DLL, its tests under Wine and the programs that use it.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Link the compiler's runtime statically: what we build imports system DLLs only.
set(GLIM_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(GLIM_32BIT TRUE)
endif()

# The export list names the 32-bit stdcall symbols; --kill-at exports them
# undecorated while the import library keeps the decorated names that
# callers' objects refer to.  64-bit names carry no decoration at all.
if(GLIM_32BIT)
    set(GLIM_DEF_FILE ${CMAKE_SOURCE_DIR}/src/glim32.def)
    set(GLIM_DEF_LINK_OPTIONS -Wl,--kill-at)
else()
    file(READ ${CMAKE_SOURCE_DIR}/src/glim32.def def_text)
    string(REGEX REPLACE "@[0-9]+( +@)" "\\1" def_text "${def_text}")
    set(GLIM_DEF_FILE ${CMAKE_BINARY_DIR}/glim32.def)
    file(WRITE ${GLIM_DEF_FILE} "${def_text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/glim32.def)
endif()

enable_language(RC)
add_library(glim32 SHARED
    src/glim.cpp
    src/cache.cpp
    src/files.cpp
    src/stock.cpp
    src/display.cpp
    res/glim32.rc
    ${GLIM_DEF_FILE})
set_target_properties(glim32 PROPERTIES PREFIX "" OUTPUT_NAME glim32)
# CMake does not see the files a resource script names.
file(GLOB stock_bitmaps ${CMAKE_SOURCE_DIR}/res/*.bmp)
set_source_files_properties(res/glim32.rc PROPERTIES OBJECT_DEPENDS "${stock_bitmaps}")
target_include_directories(glim32 PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>)
target_compile_options(glim32 PRIVATE -Wall -Wextra -fno-exceptions -fno-rtti)
# A release DLL ships without the symbol tables of the static runtime.
target_link_options(glim32 PRIVATE ${GLIM_STATIC_RUNTIME} ${GLIM_DEF_LINK_OPTIONS} $<$<CONFIG:Release>:-s>)
target_link_libraries(glim32 PRIVATE glim_core kernel32 user32 gdi32)

# The import library for hosts built with mingw, made from the export list
# by dlltool: its symbols are the decorated names of the prototypes, each
# importing the undecorated export.  Programs of this build link it through
# the target glim32::import.
set(GLIM_IMPORT_LIBRARY ${CMAKE_BINARY_DIR}/lib/libglim32.dll.a)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
add_custom_command(OUTPUT ${GLIM_IMPORT_LIBRARY}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib
    # Run beside its output: dlltool names its internal symbols after the path.
    COMMAND ${CMAKE_DLLTOOL} --kill-at --dllname glim32.dll --input-def ${GLIM_DEF_FILE}
            --output-lib libglim32.dll.a
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/lib
    DEPENDS ${GLIM_DEF_FILE} VERBATIM)
add_custom_target(glim32_import_library DEPENDS ${GLIM_IMPORT_LIBRARY})
add_library(glim32_import INTERFACE)
add_dependencies(glim32_import glim32_import_library glim32)
target_include_directories(glim32_import INTERFACE ${CMAKE_SOURCE_DIR}/include)
target_link_libraries(glim32_import INTERFACE ${GLIM_IMPORT_LIBRARY})
add_library(glim32::import ALIAS glim32_import)

# Wine runs every Windows program of the build, in a prefix of its own.
set(GLIM_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
if(NOT GLIM_WINE_ARCH)
    set(GLIM_WINE_ARCH win32)
endif()
configure_file(tools/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GLIM_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_subdirectory(tests/win)
add_subdirectory(bench)

# ---------------------------------------------------------------------------
# Shipping: the version resource, the import library for Microsoft's linker,
# the header checks, and the install tree with its CMake package
# (find_package(glim32) gives glim32::glim32).
# ---------------------------------------------------------------------------
target_sources(glim32 PRIVATE res/version.rc)

# The import library for Microsoft's linker, made from the same export list
# in that linker's own short import format by LLVM's dlltool.  binutils'
# dlltool writes each import as a small object without the safe exception
# handler marking, and a 32-bit link that asks for /SAFESEH refuses those.
# On 32-bit its symbols are the decorated stdcall names (_GLIMInitialize@12)
# of the header's prototypes, each importing the undecorated export.
find_program(GLIM_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
find_program(GLIM_LLVM_NM NAMES llvm-nm llvm-nm-14 REQUIRED)
if(GLIM_32BIT)
    set(GLIM_LLVM_MACHINE i386)
else()
    set(GLIM_LLVM_MACHINE i386:x86-64)
endif()
set(GLIM_MSVC_IMPORT_LIBRARY ${CMAKE_BINARY_DIR}/lib/glim32.lib)
add_custom_command(OUTPUT ${GLIM_MSVC_IMPORT_LIBRARY}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib
    COMMAND ${GLIM_LLVM_DLLTOOL} -m ${GLIM_LLVM_MACHINE} --kill-at -D glim32.dll -d ${GLIM_DEF_FILE}
            -l ${GLIM_MSVC_IMPORT_LIBRARY}
    DEPENDS ${GLIM_DEF_FILE} VERBATIM)
# The mingw one has its own target above; naming its file here as well would
# let two dlltool runs write the same temporary files at once.
add_custom_target(glim32_import_libraries ALL DEPENDS ${GLIM_MSVC_IMPORT_LIBRARY})
add_dependencies(glim32_import_libraries glim32_import_library)

# Both import libraries name every export, with the decoration of its prototype.
string(REGEX REPLACE "dlltool$" "nm" GLIM_NM "${CMAKE_DLLTOOL}")
foreach(library_and_nm "${GLIM_IMPORT_LIBRARY};${GLIM_NM}" "${GLIM_MSVC_IMPORT_LIBRARY};${GLIM_LLVM_NM}")
    list(GET library_and_nm 0 library)
    list(GET library_and_nm 1 nm)
    get_filename_component(library_name ${library} NAME)
    add_test(NAME import_library_${library_name}
             COMMAND ${CMAKE_COMMAND} -DNM=${nm} -DLIBRARY=${library} -DDEF=${CMAKE_SOURCE_DIR}/src/glim32.def
                     -DDECORATED=${GLIM_32BIT} -P ${CMAKE_SOURCE_DIR}/cmake/check-import-library.cmake)
endforeach()

add_subdirectory(tests/header)

# The version API is what reads the version resource back.
if(TARGET test_version)
    target_link_libraries(test_version PRIVATE version)
endif()

install(FILES $<TARGET_FILE:glim32> DESTINATION bin)
install(FILES ${GLIM_IMPORT_LIBRARY} ${GLIM_MSVC_IMPORT_LIBRARY} DESTINATION lib)
install(FILES ${GLIM_DEF_FILE} DESTINATION lib RENAME glim32.def)
install(FILES ${CMAKE_SOURCE_DIR}/include/glim32.h DESTINATION include)

include(CMakePackageConfigHelpers)
configure_package_config_file(cmake/glim32Config.cmake.in ${CMAKE_BINARY_DIR}/package/glim32Config.cmake
    INSTALL_DESTINATION lib/cmake/glim32)
# The version check also refuses a package of the other pointer width.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/glim32ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/glim32Config.cmake ${CMAKE_BINARY_DIR}/package/glim32ConfigVersion.cmake
        DESTINATION lib/cmake/glim32)

# The command-line tool ships beside the DLL when the build has it; deferred
# to the end of the configuration so that it is seen wherever it is defined.
function(glim_install_tool)
    if(TARGET glim)
        install(TARGETS glim RUNTIME DESTINATION bin)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL glim_install_tool)
add_subdirectory(tools/glim)
add_subdirectory(tests/glim)
add_subdirectory(hosts/glimview)
add_subdirectory(tests/gui)
