# zlib names its static library libz.a on Unix and libzlibstatic.a on
# Windows; it is installed as libz.a either way.
#   cmake -DFROM=binary-dir -DTO=install/lib/libz.a -P zlib-install.cmake
file(GLOB built ${FROM}/libz.a ${FROM}/libzlibstatic.a)
if(NOT built)
    message(FATAL_ERROR "zlib's static library is not in ${FROM}")
endif()
list(GET built 0 library)
configure_file(${library} ${TO} COPYONLY)
