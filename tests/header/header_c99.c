/* The public header compiled as C99 by a host: first, on its own, twice. */
#include "glim32.h"
#include "glim32.h"

#include <stddef.h>

/* Session records hold handles and a pointer at the target's native width. */
typedef char check_update_size[sizeof(GLIMUPDATE) == 4 * sizeof(void *) ? 1 : -1];
typedef char check_update_pal[offsetof(GLIMUPDATE, hPal) == 0 ? 1 : -1];
typedef char check_update_oldpal[offsetof(GLIMUPDATE, oldPal) == sizeof(void *) ? 1 : -1];
typedef char check_update_hdc[offsetof(GLIMUPDATE, hdc) == 2 * sizeof(void *) ? 1 : -1];
typedef char check_update_logpal[offsetof(GLIMUPDATE, pLogPal) == 3 * sizeof(void *) ? 1 : -1];

typedef void (*any_function)(void);

int main(int argc, char **argv) {
    /* Every export, referenced through its prototype and chosen at run
       time, so that the program links only when each one's decorated name
       is in the import library. */
    any_function exports[] = {
        (any_function)DllEntryPoint,         (any_function)GLIMInitialize,
        (any_function)GLIMCloseDown,         (any_function)GLIMReadThumbnail,
        (any_function)GLIMWriteThumbnail,    (any_function)GLIMGetStockThumbnail,
        (any_function)GLIMDrawThumbnail,     (any_function)GLIMDeleteCacheThumbnail,
        (any_function)GLIMGetPalette,        (any_function)GLIMGetThumbnailPath,
        (any_function)GLIMGetVersion,        (any_function)GLIMGetCopyright,
        (any_function)GLIMClearCache,        (any_function)GLIMStartUpdate,
        (any_function)GLIMEndUpdate,
    };
    (void)argv;
    return exports[(size_t)argc % (sizeof exports / sizeof exports[0])] == NULL;
}
