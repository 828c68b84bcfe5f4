// The top-level window whose title begins with a prefix, as the window
// tests name the programs they drive.
#ifndef GLIM_TESTS_WINDOW_BY_TITLE_H
#define GLIM_TESTS_WINDOW_BY_TITLE_H

#include <windows.h>

#include <cstring>

namespace window_tests {

struct TitleSearch {
    const char* prefix;
    HWND found;
};

inline BOOL CALLBACK matchTitle(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<TitleSearch*>(lParam);
    char title[512];
    if (GetWindowTextA(window, title, sizeof title) > 0 &&
        std::strncmp(title, search->prefix, std::strlen(search->prefix)) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The first such window, or null.
inline HWND windowByTitle(const char* prefix) {
    TitleSearch search{prefix, nullptr};
    EnumWindows(matchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace window_tests

#endif
