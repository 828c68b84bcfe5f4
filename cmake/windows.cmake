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
target_link_options(glim32 PRIVATE ${GLIM_STATIC_RUNTIME} ${GLIM_DEF_LINK_OPTIONS})
target_link_libraries(glim32 PRIVATE glim_core kernel32 user32 gdi32)

# The import library for hosts built with mingw, made from the export list
# by dlltool: its symbols are the decorated names of the prototypes, each
# importing the undecorated export.  Programs of this build link it through
# the target glim32::import.
set(GLIM_IMPORT_LIBRARY ${CMAKE_BINARY_DIR}/lib/libglim32.dll.a)
add_custom_command(OUTPUT ${GLIM_IMPORT_LIBRARY}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib
    COMMAND ${CMAKE_DLLTOOL} --kill-at --dllname glim32.dll --input-def ${GLIM_DEF_FILE}
            --output-lib ${GLIM_IMPORT_LIBRARY}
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
