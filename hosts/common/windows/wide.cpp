#include "wide.h"

namespace hosts {

std::wstring wide(const std::string& utf8) {
    const std::u16string units = utf16FromUtf8(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string utf8(const wchar_t* units, std::size_t count) {
    return utf8FromUtf16(reinterpret_cast<const char16_t*>(units), count);
}

std::string upperCased(const std::string& name) {
    std::wstring units = wide(name);
    if (!units.empty()) CharUpperBuffW(&units[0], static_cast<DWORD>(units.size()));
    return utf8(units);
}

}  // namespace hosts
