/*
 * Cuts a name to a pixel width, measuring each trial in UTF-16; a measurement that fails counts as
 * too wide.
 */
#include "labels.h"

#include "label.h"
#include "wide.h"

namespace hosts {

std::wstring fittedLabel(HDC dc, const std::string& name, int width) {
    return wide(middleShortened(name, [&](const std::string& text) {
        const std::wstring units = wide(text);
        SIZE extent;
        return GetTextExtentPoint32W(dc, units.c_str(), static_cast<int>(units.size()), &extent) && extent.cx <= width;
    }));
}

}  // namespace hosts
