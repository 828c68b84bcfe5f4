// The test programs are hosts: they load glim32.dll as hosts do and reach
// its exports through these pointers.
#ifndef GLIM_TEST_HOST_H
#define GLIM_TEST_HOST_H

#include <windows.h>

#include <string>

#include "glim32.h"

// name, ordinal, bytes of arguments
#define GLIM_FOR_EACH_EXPORT(X)              \
    X(DllEntryPoint, 1, 12)                  \
    X(GLIMInitialize, 2, 12)                 \
    X(GLIMCloseDown, 3, 0)                   \
    X(GLIMReadThumbnail, 4, 8)               \
    X(GLIMWriteThumbnail, 5, 8)              \
    X(GLIMGetStockThumbnail, 6, 8)           \
    X(GLIMDrawThumbnail, 7, 20)              \
    X(GLIMDeleteCacheThumbnail, 8, 4)        \
    X(GLIMGetPalette, 9, 4)                  \
    X(GLIMGetThumbnailPath, 10, 4)           \
    X(GLIMGetVersion, 11, 0)                 \
    X(GLIMGetCopyright, 12, 0)               \
    X(GLIMClearCache, 15, 4)                 \
    X(GLIMStartUpdate, 16, 8)                \
    X(GLIMEndUpdate, 17, 8)

struct GlimExports {
#define GLIM_DECLARE_POINTER(name, ordinal, bytes) decltype(&::name) name;
    GLIM_FOR_EACH_EXPORT(GLIM_DECLARE_POINTER)
#undef GLIM_DECLARE_POINTER
};

// A loaded copy of the library with its exports resolved by name.
class GlimModule {
public:
    // Loads fileName (searched as LoadLibrary searches).  module() is NULL
    // and every pointer NULL when it cannot be loaded.
    explicit GlimModule(const char* fileName);
    ~GlimModule();
    GlimModule(const GlimModule&) = delete;
    GlimModule& operator=(const GlimModule&) = delete;

    HMODULE module() const { return module_; }
    const GlimExports* operator->() const { return &exports_; }

private:
    HMODULE module_;
    GlimExports exports_;
};

// The process-wide glim32.dll that most tests share.  Tests that change
// the library's settings restore them with GLIMCloseDown.  (Not named glim:
// that is the core's namespace, which tests of the core's parts also use.)
const GlimModule& sharedLibrary();

// Another copy of the DLL under a name of its own, so that it loads with
// fresh module state beside the shared one; "" when it cannot be made.  The
// copy is deleted when the test program ends.
std::string freshLibraryCopy(const char* tag);

#endif
