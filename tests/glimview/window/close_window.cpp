// Closes a window as the system does when the user asks it to: posts
// WM_CLOSE to the top-level window whose title begins with the argument.
// Exits 0 once posted, 1 when no such window is found.
#include <windows.h>

#include <cstring>

namespace {

struct Search {
    const char* prefix;
    HWND found;
};

BOOL CALLBACK match(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    char title[512];
    if (GetWindowTextA(window, title, sizeof title) > 0 &&
        std::strncmp(title, search->prefix, std::strlen(search->prefix)) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Search search{argv[1], nullptr};
    EnumWindows(match, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 1;
    return PostMessageA(search.found, WM_CLOSE, 0, 0) ? 0 : 1;
}
