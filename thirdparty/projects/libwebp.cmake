# libwebp's decoder alone (WebPDecode, scaling on decode): no encoder (and
# so no libsharpyuv), no programs.  #include <webp/decode.h>.
thirdparty_project(libwebp
    TARGET thirdparty::webp
    LIBRARIES lib/libwebpdecoder.a
    CMAKE_ARGS -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF
               -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF
               -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF
               -DWEBP_BUILD_EXTRAS=OFF
    BUILD_TARGET webpdecoder
    INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libwebpdecoder.a <INSTALL_DIR>/lib/
            COMMAND ${CMAKE_COMMAND} -E make_directory <INSTALL_DIR>/include/webp
            COMMAND ${CMAKE_COMMAND} -E copy <SOURCE_DIR>/src/webp/decode.h <SOURCE_DIR>/src/webp/types.h
                    <INSTALL_DIR>/include/webp/)
