# libde265's HEVC decoder, as the DLL libde265.dll (LGPL: a user may replace
# it), for libheif alone; no encoder, no programs.  Its SSE code is in use.
# It marks no exports on mingw, so every symbol of its own is exported;
# the compiler's runtime, linked in, is kept out of its exports.
thirdparty_project(libde265
    LIBRARIES lib/libde265.dll.a
    RUNTIME bin/libde265.dll
    LICENSES COPYING
    CMAKE_ARGS -DBUILD_SHARED_LIBS=ON -DENABLE_SDL=OFF -DENABLE_DECODER=OFF -DENABLE_ENCODER=OFF
               "-DCMAKE_SHARED_LINKER_FLAGS=${THIRDPARTY_DLL_LINK_FLAGS}"
    # Its locks on Windows made user-mode ones.
    PATCHES windows-locks.patch
    BUILD_TARGET de265
    INSTALL_COMMAND ${CMAKE_COMMAND} --install <BINARY_DIR>/libde265)
