# The DLL, its tests under Wine and the programs that use it.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Link the compiler's runtime statically: what we build imports system DLLs only.
set(GLIM_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(GLIM_32BIT TRUE)
endif()

add_library(glim32 SHARED
    src/glim.cpp
    src/cache.cpp
    src/files.cpp
    src/stock.cpp
    src/display.cpp
    src/glim32.def)
set_target_properties(glim32 PROPERTIES PREFIX "" OUTPUT_NAME glim32)
target_include_directories(glim32 PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>)
target_compile_options(glim32 PRIVATE -Wall -Wextra -fno-exceptions -fno-rtti)
target_link_options(glim32 PRIVATE ${GLIM_STATIC_RUNTIME} -Wl,--enable-stdcall-fixup)
target_link_libraries(glim32 PRIVATE glim_core kernel32 user32 gdi32)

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
