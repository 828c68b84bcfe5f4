# The libjpeg v6b API (what Debian's libjpeg62-turbo offers) with arithmetic
# decoding and the memory source, without the TurboJPEG API and the
# command-line programs; REQUIRE_SIMD stops the build rather than fall back
# to plain C when nasm is not usable.  #include <jpeglib.h> after <stdio.h>.
find_program(GLIM_NASM nasm REQUIRED)
thirdparty_project(libjpeg-turbo
    TARGET thirdparty::jpeg
    LIBRARIES lib/libjpeg.a
    LICENSES LICENSE.md README.ijg
    CMAKE_ARGS -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF
               -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=${GLIM_NASM}
    # Decoding scaled to 1/8, which needs only the DC coefficient of each
    # block of the luminance, made faster.
    PATCHES dc-only-decoding.patch
    BUILD_TARGET jpeg-static
    INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libjpeg.a <INSTALL_DIR>/lib/
            COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/jconfig.h <SOURCE_DIR>/jpeglib.h
                    <SOURCE_DIR>/jmorecfg.h <SOURCE_DIR>/jerror.h <INSTALL_DIR>/include/)
