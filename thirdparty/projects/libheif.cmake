# libheif's reader of HEIF files (HEIC and AVIF), as the DLL libheif.dll
# (LGPL: a user may replace it), with libde265 built in as its HEVC decoder
# and dav1d, linked in, as its AV1 decoder; no encoders, no plugins loaded at
# run time, no programs; the hosts load it at their first HEIF or AVIF
# picture, not as they start.  #include <libheif/heif.h>.
thirdparty_project(libheif
    DEPENDS libde265 dav1d
    TARGET thirdparty::heif
    LIBRARIES lib/libheif.dll.a
    DELAY_IMPORT lib/libheif.delay.a
    RUNTIME bin/libheif.dll
    LICENSES COPYING
    CMAKE_ARGS -DBUILD_SHARED_LIBS=ON -DENABLE_PLUGIN_LOADING=OFF -DWITH_EXAMPLES=OFF
               -DWITH_LIBDE265=ON -DWITH_LIBDE265_PLUGIN=OFF -DWITH_X265=OFF -DWITH_DAV1D=ON -DWITH_DAV1D_PLUGIN=OFF
               -DWITH_AOM_ENCODER=OFF -DWITH_AOM_DECODER=OFF -DWITH_SvtEnc=OFF -DWITH_RAV1E=OFF
               -DLIBDE265_INCLUDE_DIR=<INSTALL_DIR>/include -DLIBDE265_LIBRARY=<INSTALL_DIR>/lib/libde265.dll.a
               -DDAV1D_INCLUDE_DIR=<INSTALL_DIR>/include -DDAV1D_LIBRARY=<INSTALL_DIR>/lib/libdav1d.a
               "-DCMAKE_SHARED_LINKER_FLAGS=${THIRDPARTY_DLL_LINK_FLAGS}"
    BUILD_TARGET heif
    INSTALL_COMMAND ${CMAKE_COMMAND} --install <BINARY_DIR>/libheif)
