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
    BUILD_TARGET jpeg-static
    INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libjpeg.a <INSTALL_DIR>/lib/
            COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/jconfig.h <SOURCE_DIR>/jpeglib.h
                    <SOURCE_DIR>/jmorecfg.h <SOURCE_DIR>/jerror.h <INSTALL_DIR>/include/)
# Decoding scaled to 1/8, which only needs each block's DC coefficient,
# made faster (libjpeg-turbo/dc-only-decoding.patch says how).  The step
# unpacks the sources afresh before patching, so that a changed patch is
# applied to them as they came.
if(THIRDPARTY_BUILDING)
    set(libjpeg_turbo_patch ${CMAKE_CURRENT_LIST_DIR}/libjpeg-turbo/dc-only-decoding.patch)
    ExternalProject_Add_Step(libjpeg-turbo dc_only_decoding
        COMMAND ${CMAKE_COMMAND} -DLIST=${list} -DARCHIVES=${archives} -DPACKAGE=libjpeg-turbo
                -DDESTINATION=<SOURCE_DIR> -DPATCH=${GLIM_PATCH} -P ${CMAKE_CURRENT_SOURCE_DIR}/unpack.cmake
        COMMAND ${GLIM_PATCH} -p1 --forward --batch --quiet -d <SOURCE_DIR> -i ${libjpeg_turbo_patch}
        DEPENDEES download
        DEPENDERS configure
        DEPENDS ${libjpeg_turbo_patch}
        LOG ON)
endif()
