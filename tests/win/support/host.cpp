#include "host.h"

#include <string>

GlimModule::GlimModule(const char* fileName) : module_(LoadLibraryA(fileName)), exports_() {
    if (!module_) return;
#define GLIM_RESOLVE(name, ordinal, bytes) \
    exports_.name = reinterpret_cast<decltype(exports_.name)>(reinterpret_cast<void*>(GetProcAddress(module_, #name)));
    GLIM_FOR_EACH_EXPORT(GLIM_RESOLVE)
#undef GLIM_RESOLVE
}

GlimModule::~GlimModule() {
    if (module_) FreeLibrary(module_);
}

const GlimModule& glim() {
    static GlimModule shared("glim32.dll");
    return shared;
}

std::string freshLibraryCopy(const char* tag) {
    char original[MAX_PATH];
    GetModuleFileNameA(glim().module(), original, MAX_PATH);
    std::string copy = std::string("glim32_") + tag + ".dll";
    CopyFileA(original, copy.c_str(), FALSE);
    return copy;
}
