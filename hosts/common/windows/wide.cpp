#include "wide.h"

namespace hosts {

std::wstring wide(const std::string& utf8) {
    const std::u16string units = utf16FromUtf8(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string utf8(const wchar_t* units, std::size_t count) {
    return utf8FromUtf16(reinterpret_cast<const char16_t*>(units), count);
}

// The kernel's mapping rather than user32's CharUpperBuffW, which maps the
// same way: a command that lists folders need not load the window library.
std::string upperCased(const std::string& name) {
    const std::wstring units = wide(name);
    if (units.empty()) return std::string();
    std::wstring upper(units.size(), L'\0');
    const int count = static_cast<int>(units.size());
    upper.resize(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, units.data(), count, &upper[0], count));
    return utf8(upper);
}

}  // namespace hosts
