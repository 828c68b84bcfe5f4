// glimview: a picture browser on glim32.dll.  The window's thread owns the
// library; worker threads decode.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "frame_window.h"
#include "library.h"
#include "options.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // A drive without its disk, or one that fails, is a line in the status
    // bar, never a system message box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // The manifest makes the ANSI code page UTF-8: these are UTF-8 too.
    const std::vector<std::string> arguments(__argv + 1, __argv + __argc);
    const glimview::Options options = glimview::parseOptions(arguments);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    const int slots = options.slots ? options.slots
                                    : glimview::slotsForScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    hosts::Library library(static_cast<WORD>(slots));
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = options.threads ? static_cast<unsigned>(options.threads) : processors;

    if (!glimview::registerFrameWindow(instance)) return 1;
    HWND frame = glimview::createFrameWindow(instance, options, threads);
    if (!frame) return 1;
    glimview::showFrameWindow(frame, show);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Alt+F4 closes the browser whichever of its windows has the focus:
        // a control such as the tree keeps the keystroke to itself.
        if (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4) {
            PostMessageA(frame, WM_CLOSE, 0, 0);
            continue;
        }
        if (glimview::frameTranslated(frame, message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
