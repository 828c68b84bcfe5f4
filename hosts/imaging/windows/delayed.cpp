#include "delayed.h"

#include <windows.h>

#include "errors.h"

namespace imaging {

namespace {

// Loaded by the name the stubs load it by, and so found where they look:
// beside the program first.  Never freed, as the stubs keep what they found.
std::string problemLoading(const char* dll, const char* decodes) {
    if (LoadLibraryA(dll)) return std::string();
    return std::string(dll) + ", which decodes " + decodes + ", cannot be loaded: " +
           hosts::errorText(HRESULT_FROM_WIN32(GetLastError()));
}

}  // namespace

const std::string& libheifProblem() {
    static const std::string problem = problemLoading("libheif.dll", "HEIF and AVIF pictures");
    return problem;
}

const std::string& librawProblem() {
    static const std::string problem = problemLoading("libraw.dll", "camera raw files");
    return problem;
}

}  // namespace imaging
