# brotli's decoder, a static library for libjxl alone (JPEG XL stores its
# metadata boxes brotli-compressed): no encoder, no program, no tests.
# #include <brotli/decode.h>.
thirdparty_project(brotli
    TARGET thirdparty::brotli
    LIBRARIES lib/libbrotlidec-static.a lib/libbrotlicommon-static.a
    LICENSES LICENSE
    CMAKE_ARGS -DBROTLI_DISABLE_TESTS=ON -DBROTLI_BUNDLED_MODE=ON
    BUILD_COMMAND ${build_tool} brotlidec-static
    INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libbrotlidec-static.a
                    <BINARY_DIR>/libbrotlicommon-static.a <INSTALL_DIR>/lib/
            COMMAND ${CMAKE_COMMAND} -E copy_directory <SOURCE_DIR>/c/include/brotli <INSTALL_DIR>/include/brotli)
