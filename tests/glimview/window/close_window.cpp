// Closes a window as the system does when the user asks it to: posts
// WM_CLOSE to the top-level window whose title begins with the argument.
// Exits 0 once posted, 1 when no such window is found.
#include <windows.h>

#include "window_by_title.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const HWND window = window_tests::windowByTitle(argv[1]);
    if (!window) return 1;
    return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
}
