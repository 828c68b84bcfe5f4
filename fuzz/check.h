// A property that fails stops the fuzzer with what broke; libFuzzer keeps
// the input that did it.
#ifndef GLIM_FUZZ_CHECK_H
#define GLIM_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

#define CHECK(condition)                    \
    do {                                    \
        if (!(condition)) fail(#condition); \
    } while (0)

#endif
