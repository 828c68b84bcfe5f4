# LibRaw, the camera raw reader, as the DLL libraw.dll (LGPL 2.1 or CDDL: a
# user may replace it), thread-safe, without its samples, and without the
# optional libraries (lossy DNG, RedCine and colour profiles are not read).
# LibRaw has no cross build of its own that Debian's sources keep, so the
# build is libraw/CMakeLists.txt, copied into its sources.  It marks no
# exports on mingw, so every symbol of its own is exported.  The hosts load
# it at their first raw file, not as they start.
# #include <libraw/libraw.h>.
thirdparty_project(libraw
    PATCH_COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/libraw/CMakeLists.txt <SOURCE_DIR>/
    TARGET thirdparty::raw
    LIBRARIES lib/libraw.dll.a
    DELAY_IMPORT lib/libraw.delay.a
    RUNTIME bin/libraw.dll
    LICENSES LICENSE.LGPL LICENSE.CDDL COPYRIGHT
    CMAKE_ARGS "-DCMAKE_SHARED_LINKER_FLAGS=${THIRDPARTY_DLL_LINK_FLAGS}")
