# dav1d's AV1 decoder, a static library with its nasm SIMD code, for libheif
# alone (linked into libheif.dll); no programs, no tests, no log on the
# standard error (which it would write on 32-bit Windows for every picture,
# its frame size limit lowered to 8192 x 8192 pixels).  A meson project:
# this tree writes its cross file, for the toolchain's compilers.
find_program(GLIM_MESON meson REQUIRED)
find_program(GLIM_NINJA ninja REQUIRED)
find_program(GLIM_NASM nasm REQUIRED)
set(dav1d_cross ${CMAKE_BINARY_DIR}/dav1d-cross.txt)
if(THIRDPARTY_BUILDING)
    if(THIRDPARTY_HOST MATCHES "^x86_64")
        set(family x86_64)
    else()
        set(family x86)
    endif()
    string(REGEX REPLACE "-.*" "" cpu "${THIRDPARTY_HOST}")
    file(WRITE ${dav1d_cross}
         "[binaries]\nc = '${CMAKE_C_COMPILER}'\nar = '${CMAKE_AR}'\nnasm = '${GLIM_NASM}'\n"
         "[host_machine]\nsystem = 'windows'\ncpu_family = '${family}'\ncpu = '${cpu}'\nendian = 'little'\n")
endif()
thirdparty_project(dav1d
    # Configured afresh each time: meson sets up no folder that it set up
    # before (its meson-private/ says so).
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E rm -rf <BINARY_DIR>/meson-private
              COMMAND ${GLIM_MESON} setup <BINARY_DIR> <SOURCE_DIR> --cross-file ${dav1d_cross}
                      --buildtype release --default-library static --prefix <INSTALL_DIR> --libdir lib
                      -Denable_asm=true -Dlogging=false -Denable_tools=false -Denable_tests=false -Denable_examples=false
    BUILD_COMMAND ${GLIM_NINJA} -C <BINARY_DIR>
    INSTALL_COMMAND ${GLIM_NINJA} -C <BINARY_DIR> install
    LIBRARIES lib/libdav1d.a
    LICENSES COPYING)
