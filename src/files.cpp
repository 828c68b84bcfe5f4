// Placeholder until thumbnail files land.
#include "glim_internal.h"

extern "C" int WINAPI GLIMReadThumbnail(LPTHUMBNAIL, LPCSTR) { return 0; }
extern "C" int WINAPI GLIMWriteThumbnail(LPTHUMBNAIL, LPCSTR) { return 0; }
