# libwebp's decoder (WebPDecode, scaling on decode) and its demultiplexer
# and animation decoder (WebPAnimDecoder, an animation's frames composed on
# its canvas): no programs.  The demultiplexer's build target depends on
# the whole library, so the encoder is compiled too, but only the decoder's
# two libraries are installed.  #include <webp/decode.h>, <webp/demux.h>.
thirdparty_project(libwebp
    TARGET thirdparty::webp
    LIBRARIES lib/libwebpdemux.a lib/libwebpdecoder.a
    LICENSES COPYING PATENTS
    CMAKE_ARGS -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF
               -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF
               -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF
               -DWEBP_BUILD_EXTRAS=OFF
    BUILD_COMMAND ${build_tool} webpdecoder webpdemux
    INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libwebpdecoder.a <BINARY_DIR>/libwebpdemux.a
                    <INSTALL_DIR>/lib/
            COMMAND ${CMAKE_COMMAND} -E make_directory <INSTALL_DIR>/include/webp
            COMMAND ${CMAKE_COMMAND} -E copy <SOURCE_DIR>/src/webp/decode.h <SOURCE_DIR>/src/webp/types.h
                    <SOURCE_DIR>/src/webp/demux.h <SOURCE_DIR>/src/webp/mux_types.h <INSTALL_DIR>/include/webp/)
