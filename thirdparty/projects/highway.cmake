# highway, the SIMD layer libjxl is written on, a static library for libjxl
# alone: no tests, no examples, no contrib.  Each processor's code is chosen
# at run time; HIGHWAY_TARGETS_DISABLED (below) is what both highway and
# libjxl are compiled with (jpeg-xl.cmake comes after this), so that their
# dispatch tables agree.
# #include <hwy/highway.h>.
#
# mingw's GCC cannot realign the stack of a 64-bit Windows function for the
# 32- and 64-byte AVX2 and AVX-512 vectors it spills (GCC bug 54412), and
# highway itself leaves them out of 32-bit builds: SSE4 is the widest code
# either build runs.
# The value is HWY_AVX2 | HWY_AVX3 | HWY_AVX3_DL of highway 1.0.3's
# hwy/detect_targets.h, as a number: it goes on compilers' command lines.
set(HIGHWAY_TARGETS_DISABLED -DHWY_DISABLED_TARGETS=0x380)
thirdparty_project(highway
    TARGET thirdparty::highway
    LIBRARIES lib/libhwy.a
    LICENSES LICENSE
    CMAKE_ARGS -DHWY_FORCE_STATIC_LIBS=ON -DHWY_ENABLE_TESTS=OFF -DBUILD_TESTING=OFF
               -DHWY_ENABLE_EXAMPLES=OFF -DHWY_ENABLE_CONTRIB=OFF
               "-DCMAKE_CXX_FLAGS=${HIGHWAY_TARGETS_DISABLED}"
    BUILD_TARGET hwy)
