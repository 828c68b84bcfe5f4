# libpng's static library on the bundled zlib, with its SSE2 filters on
# x86; no shared library, tests or programs.  #include <libpng16/png.h>
# (in a folder of its own, as Debian installs it, apart from the hosts'
# own png.h).
#
# libpng 1.6.39 takes a 32-bit x86 processor for one only when it is
# named "i86" or "86..." (its pattern "^i?86"), and compiles its SSE2
# code only where the compiler targets SSE2: a 32-bit build configures it
# with a toolchain file that includes this tree's and names the processor
# so, and is told -msse2.
if(THIRDPARTY_BUILDING AND CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
    set(png_toolchain ${CMAKE_BINARY_DIR}/libpng-toolchain.cmake)
    file(WRITE ${png_toolchain} "include(${CMAKE_TOOLCHAIN_FILE})\nset(CMAKE_SYSTEM_PROCESSOR i86)\n")
    set(png_x86 -DCMAKE_TOOLCHAIN_FILE=${png_toolchain} -DCMAKE_C_FLAGS=-msse2)
endif()
thirdparty_project(libpng1.6
    DEPENDS zlib
    TARGET thirdparty::png
    LIBRARIES lib/libpng16.a
    LINK thirdparty::zlib
    LICENSES LICENSE
    CMAKE_ARGS -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
               -DPNG_HARDWARE_OPTIMIZATIONS=ON -DPNG_INTEL_SSE=on ${png_x86}
               -DZLIB_LIBRARY=<INSTALL_DIR>/lib/libz.a -DZLIB_INCLUDE_DIR=<INSTALL_DIR>/include
    BUILD_TARGET png_static
    INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libpng16.a <INSTALL_DIR>/lib/
            COMMAND ${CMAKE_COMMAND} -E make_directory <INSTALL_DIR>/include/libpng16
            COMMAND ${CMAKE_COMMAND} -E copy <SOURCE_DIR>/png.h <SOURCE_DIR>/pngconf.h <BINARY_DIR>/pnglibconf.h
                    <INSTALL_DIR>/include/libpng16/)
