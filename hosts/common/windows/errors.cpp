/*
 * Turns an HRESULT into a short phrase, going from plain words to a bare number. A table of known
 * codes is tried first. A Win32 code that is not in it gets the system's message and its decimal
 * number; whatever is left is given in hexadecimal, with a word on whether the imaging component
 * or another call failed.
 */
#include "errors.h"

#include <wincodec.h>

#include <cstdio>

namespace hosts {

namespace {

// The imaging component's own codes (WINCODEC_ERR_...); the mingw headers
// do not name their facility.
constexpr int kImagingComponentFacility = 0x898;

}  // namespace

std::string errorText(HRESULT result) {
    struct Known {
        HRESULT code;
        const char* text;
    };
    // Codes are compared whole, so the Win32 entries match only when the caller has wrapped its
    // error with HRESULT_FROM_WIN32.
    static const Known known[] = {
        {WINCODEC_ERR_COMPONENTNOTFOUND, "not in a picture format that the imaging component decodes"},
        {WINCODEC_ERR_UNKNOWNIMAGEFORMAT, "not in a picture format that the imaging component decodes"},
        {WINCODEC_ERR_BADHEADER, "the file is damaged or incomplete (its header cannot be read)"},
        {WINCODEC_ERR_BADIMAGE, "the file is damaged or incomplete"},
        {WINCODEC_ERR_BADSTREAMDATA, "the file is damaged or incomplete"},
        {WINCODEC_ERR_FRAMEMISSING, "the file holds no image"},
        {WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT, "pixel format that cannot be converted"},
        {WINCODEC_ERR_STREAMREAD, "the file is damaged or incomplete (it ends before its picture does)"},
        {HRESULT_FROM_WIN32(ERROR_HANDLE_EOF), "the file is damaged or incomplete (it ends before its picture does)"},
        {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "no such file"},
        {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "no such folder"},
        {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "access denied"},
        {HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT), "the disk is write-protected"},
        {HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), "the file is in use"},
        {HRESULT_FROM_WIN32(ERROR_DISK_FULL), "the disk is full"},
        {HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL), "the disk is full"},
        {HRESULT_FROM_WIN32(ERROR_INVALID_NAME), "the name is not valid here"},
        {HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), "the path is too long"},
        {HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY), "not enough memory"},
        {HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY), "not enough memory"},
        {E_OUTOFMEMORY, "not enough memory"},
    };
    for (const Known& k : known)
        if (k.code == result) return k.text;
    // Room for either ending below; the longest, the imaging component's, takes 41 characters and
    // the final null.
    char text[64];
    // The wrapped error is the low 16 bits: 0x8007006D holds 109.
    if (HRESULT_FACILITY(result) == FACILITY_WIN32) {
        // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address
        // here; it is copied into reason, then let go with LocalFree. On failure the pointer stays
        // null, which LocalFree accepts.
        char* message = nullptr;
        const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                                FORMAT_MESSAGE_IGNORE_INSERTS,
                                            nullptr, HRESULT_CODE(result), 0, reinterpret_cast<char*>(&message), 0,
                                            nullptr);
        std::string reason = length ? std::string(message, length) : std::string();
        LocalFree(message);
        // System messages end in a full stop and a line break; without them the number follows on
        // the same line: "The pipe has been ended (system error 109)".
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
            reason.pop_back();
        std::snprintf(text, sizeof text, " (system error %lu)", static_cast<unsigned long>(HRESULT_CODE(result)));
        return (reason.empty() ? std::string("the system refused") : reason) + text;
    }
    const bool component = HRESULT_FACILITY(result) == kImagingComponentFacility;
    std::snprintf(text, sizeof text, "%s failed (0x%08lX)", component ? "the imaging component" : "a system call",
                  static_cast<unsigned long>(result));
    return text;
}

}  // namespace hosts
