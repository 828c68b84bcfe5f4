# What every Windows program of the build shares: where it lands, the
# compiler's runtime linked in, and Wine to run it.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Link the compiler's runtime statically: what we build imports system DLLs only.
set(GLIM_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(GLIM_32BIT TRUE)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/delay-load.cmake)

# Wine runs every Windows program of the build, in a prefix of its own.
set(GLIM_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
if(NOT GLIM_WINE_ARCH)
    set(GLIM_WINE_ARCH win32)
endif()
configure_file(tools/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# An LLVM tool (llvm-dlltool, llvm-nm, clang, lld-link) by its plain name,
# else by the newest of the versioned names (llvm-nm-19) on the PATH, so
# that any version of LLVM serves.
function(glim_find_llvm_tool variable name)
    find_program(${variable} ${name})
    if(${variable})
        return()
    endif()
    set(versioned "")
    string(REPLACE ":" ";" path "$ENV{PATH}")
    foreach(folder ${path})
        file(GLOB found ${folder}/${name}-[0-9]*)
        list(APPEND versioned ${found})
    endforeach()
    list(FILTER versioned INCLUDE REGEX "-[0-9.]+$")
    # The newest version by the number after the name.
    list(TRANSFORM versioned REPLACE "^(.*-)([0-9.]+)$" "\\2 \\1\\2")
    list(SORT versioned COMPARE NATURAL ORDER DESCENDING)
    if(NOT versioned)
        message(FATAL_ERROR "Could not find ${name} (nor a versioned ${name}-N) on the PATH")
    endif()
    list(GET versioned 0 newest)
    string(REGEX REPLACE "^[^ ]+ " "" newest "${newest}")
    set(${variable} ${newest} CACHE FILEPATH "LLVM's ${name}" FORCE)
endfunction()
