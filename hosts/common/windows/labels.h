// Names as the hosts draw them: shortened in the middle (label.h) to the
// width they are drawn in, for the wide text calls, which draw every script
// the fonts (and the fonts linked to them) hold.
#ifndef GLIM_HOSTS_LABELS_H
#define GLIM_HOSTS_LABELS_H

#include <windows.h>

#include <string>

namespace hosts {

// name, UTF-8, shortened in the middle until it is at most width pixels
// wide in the font selected into dc, in UTF-16.
std::wstring fittedLabel(HDC dc, const std::string& name, int width);

}  // namespace hosts

#endif
