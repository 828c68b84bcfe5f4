// Placeholder until the stock thumbnails land.
#include "glim_internal.h"

extern "C" int WINAPI GLIMGetStockThumbnail(LPTHUMBNAIL, WORD) { return 0; }
