/*
 * Loads a DLL, fills a table of pointers to its exports by name, and makes renamed copies of the
 * shared library's file that can be loaded beside it.
 */
#include "host.h"

#include <string>
#include <vector>

GlimModule::GlimModule(const char* fileName) : module_(LoadLibraryA(fileName)), exports_() {
    if (!module_) return;
// GetProcAddress gives NULL for a name the DLL lacks, so that pointer is NULL.
#define GLIM_RESOLVE(name, ordinal, bytes) \
    exports_.name = reinterpret_cast<decltype(exports_.name)>(reinterpret_cast<void*>(GetProcAddress(module_, #name)));
    GLIM_FOR_EACH_EXPORT(GLIM_RESOLVE)
#undef GLIM_RESOLVE
}

GlimModule::~GlimModule() {
    if (module_) FreeLibrary(module_);
}

const GlimModule& sharedLibrary() {
    static GlimModule shared("glim32.dll");
    return shared;
}

namespace {

// The copies go when the test program ends, by which time every test has
// unloaded its own.
struct Copies {
    std::vector<std::string> files;
    ~Copies() {
        for (const std::string& file : files) DeleteFileA(file.c_str());
    }
};
Copies copies;

}  // namespace

std::string freshLibraryCopy(const char* tag) {
    char original[MAX_PATH];
    GetModuleFileNameA(sharedLibrary().module(), original, MAX_PATH);
    std::string copy = std::string("glim32_") + tag + ".dll";
    // FALSE overwrites a file of that name; tag "a" gives glim32_a.dll in the current directory.
    if (!CopyFileA(original, copy.c_str(), FALSE)) return "";
    copies.files.push_back(copy);
    return copy;
}
