// Placeholder until the display lands.
#include "glim_internal.h"

extern "C" const BYTE* WINAPI GLIMGetPalette(LPBYTE) { return nullptr; }
extern "C" int WINAPI GLIMStartUpdate(HDC, LPGLIMUPDATE) { return 1; }
extern "C" int WINAPI GLIMEndUpdate(HDC, LPGLIMUPDATE) { return 1; }
extern "C" int WINAPI GLIMDrawThumbnail(HDC, LPTHUMBNAIL, WORD, WORD, WORD) { return 0; }
