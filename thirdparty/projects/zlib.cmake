# zlib's static library, for libpng: no shared library, no examples.
# #include <zlib.h>.
thirdparty_project(zlib
    TARGET thirdparty::zlib
    LIBRARIES lib/libz.a
    LICENSES LICENSE
    # Matches copied eight bytes at a time where they lie far enough back,
    # and the Adler-32 of what is inflated summed 16 bytes a step in SSE2.
    PATCHES match-copy.patch adler32-sse2.patch
    BUILD_TARGET zlibstatic
    INSTALL_COMMAND ${CMAKE_COMMAND} -DFROM=<BINARY_DIR> -DTO=<INSTALL_DIR>/lib/libz.a
                    -P ${CMAKE_CURRENT_LIST_DIR}/zlib-install.cmake
            COMMAND ${CMAKE_COMMAND} -E copy <SOURCE_DIR>/zlib.h <BINARY_DIR>/zconf.h <INSTALL_DIR>/include/)
