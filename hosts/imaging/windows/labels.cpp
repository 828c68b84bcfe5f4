/*
 * Converts UTF-8 to UTF-16 in two calls, one to measure and one to fill, and fits names by
 * measuring each candidate in dc's font.
 */
#include "labels.h"

#include "label.h"

namespace imaging {

std::wstring wideText(const std::string& utf8) {
    // Empty text makes the call return 0, as a failure does, and both give an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
    return wide;
}

std::wstring fittedLabel(HDC dc, const std::string& name, int width) {
    return wideText(middleShortened(name, [&](const std::string& text) {
        const std::wstring wide = wideText(text);
        SIZE extent;
        return GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent) && extent.cx <= width;
    }));
}

}  // namespace imaging
