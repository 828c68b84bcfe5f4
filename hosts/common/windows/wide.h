// Text between the hosts' UTF-8 and the system's wide calls, and names
// upper-cased for comparing as the file system compares them.
#ifndef GLIM_HOSTS_WIDE_H
#define GLIM_HOSTS_WIDE_H

#include <windows.h>

#include <string>

#include "text.h"

namespace hosts {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "a Windows wchar_t is one UTF-16 unit");

// utf8 in UTF-16, for a wide call.
std::wstring wide(const std::string& utf8);

// count UTF-16 units (a name a wide call returned) in UTF-8.
std::string utf8(const wchar_t* units, std::size_t count);
inline std::string utf8(const std::wstring& text) { return utf8(text.data(), text.size()); }

// name upper-cased with the system's case mapping, which the file system
// folds names by.  Done in UTF-16: a letter and its capital may take a
// different number of UTF-8 bytes (ɐ two, Ɐ three), so the bytes cannot be
// mapped in place.
std::string upperCased(const std::string& name);

}  // namespace hosts

#endif
