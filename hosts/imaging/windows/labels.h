// Names drawn by the hosts: UTF-8 to the system's wide text calls, which
// draw every script the fonts (and the fonts linked to them) hold, and
// shortened in the middle to the width they are drawn in.
#ifndef GLIM_HOSTS_LABELS_H
#define GLIM_HOSTS_LABELS_H

#include <windows.h>

#include <string>

namespace imaging {

// utf8 in UTF-16, for a wide call.
std::wstring wideText(const std::string& utf8);

// The UTF-16 of name shortened in the middle (label.h) until it is at most
// width pixels wide in the font selected into dc.
std::wstring fittedLabel(HDC dc, const std::string& name, int width);

}  // namespace imaging

#endif
