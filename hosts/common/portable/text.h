// The hosts' text is UTF-8 (their manifest makes it the ANSI code page as
// well); the system's wide calls and the imaging component take UTF-16.
// Portable: Windows' wchar_t is one UTF-16 unit, and text.h of the Windows
// half gives the same conversions for std::wstring.
#ifndef GLIM_HOSTS_TEXT_H
#define GLIM_HOSTS_TEXT_H

#include <cstddef>
#include <string>

namespace hosts {

// utf8 in UTF-16.  A byte that begins no valid UTF-8 sequence, or a
// sequence cut short, overlong, a surrogate or past U+10FFFF, becomes one
// U+FFFD each, as the system's own conversion makes it.
std::u16string utf16FromUtf8(const std::string& utf8);

// units in UTF-8.  A surrogate without its partner becomes U+FFFD.
std::string utf8FromUtf16(const char16_t* units, std::size_t count);
inline std::string utf8FromUtf16(const std::u16string& text) { return utf8FromUtf16(text.data(), text.size()); }

}  // namespace hosts

#endif
