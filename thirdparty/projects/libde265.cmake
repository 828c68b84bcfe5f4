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
    BUILD_TARGET de265
    INSTALL_COMMAND ${CMAKE_COMMAND} --install <BINARY_DIR>/libde265)
# Its locks on Windows made user-mode ones (libde265/windows-locks.patch
# says why).  The step unpacks the sources afresh before patching, so that
# a changed patch is applied to them as they came.
if(THIRDPARTY_BUILDING)
    set(libde265_patch ${CMAKE_CURRENT_LIST_DIR}/libde265/windows-locks.patch)
    ExternalProject_Add_Step(libde265 windows_locks
        COMMAND ${CMAKE_COMMAND} -DLIST=${list} -DARCHIVES=${archives} -DPACKAGE=libde265
                -DDESTINATION=<SOURCE_DIR> -DPATCH=${GLIM_PATCH} -P ${CMAKE_CURRENT_SOURCE_DIR}/unpack.cmake
        COMMAND ${GLIM_PATCH} -p1 --forward --batch --quiet -d <SOURCE_DIR> -i ${libde265_patch}
        DEPENDEES download
        DEPENDERS configure
        DEPENDS ${libde265_patch}
        LOG ON)
endif()
