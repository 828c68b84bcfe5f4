# libjxl's JPEG XL decoder, a static library linked into the programs, on
# highway (its SIMD, the widest code as highway.cmake allows) and brotli's
# decoder; no encoder, no tools, no tests.  libjxl's own build needs a
# colour management library that Debian's sources do not carry even for
# the decoder, so the build is jpeg-xl/CMakeLists.txt, copied into its
# sources.  #include <jxl/decode.h>.
thirdparty_project(jpeg-xl
    DEPENDS highway brotli
    PATCH_COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/jpeg-xl/CMakeLists.txt <SOURCE_DIR>/
    TARGET thirdparty::jxl
    LIBRARIES lib/libjxl_dec.a
    LINK thirdparty::highway thirdparty::brotli
    LICENSES LICENSE PATENTS
    CMAKE_ARGS -DDEPENDENCIES_INCLUDE_DIR=<INSTALL_DIR>/include "-DCMAKE_CXX_FLAGS=${HIGHWAY_TARGETS_DISABLED}")
# A changed build is copied in again.
if(THIRDPARTY_BUILDING)
    ExternalProject_Add_StepDependencies(jpeg-xl patch ${CMAKE_CURRENT_LIST_DIR}/jpeg-xl/CMakeLists.txt)
endif()
