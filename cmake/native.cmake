# The portable core built for this machine, under the sanitizers.
option(GLIM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)
if(GLIM_SANITIZE)
    set(GLIM_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()

# libFuzzer comes with clang.  The fuzz targets and the core's tests link
# one build of the core, compiled with the fuzzer's coverage instrumentation
# and the fuzzers' optimisation; programs without libFuzzer ignore the
# instrumentation.
if(GLIM_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(GLIM_FUZZ TRUE)
    set(GLIM_FUZZ_FLAGS -O1 -g -fsanitize=fuzzer-no-link)
endif()
