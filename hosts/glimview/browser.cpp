#include "browser.h"

#include <commctrl.h>

#include <algorithm>
#include <thread>

#include "frame_window.h"

namespace glimview {

namespace {

// What the process needs before the library opens: no system message box
// for a drive without its disk, or one that fails (a line in the status bar
// says so), the common controls, and the cache's slots.
WORD preparedCacheSlots(const Options& options) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    const int slots =
        options.slots ? options.slots : slotsForScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return static_cast<WORD>(slots);
}

}  // namespace

Browser::Browser(HINSTANCE instance, const Options& options, int show) : library_(preparedCacheSlots(options)) {
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = options.threads ? static_cast<unsigned>(options.threads) : processors;
    if (!registerFrameWindow(instance)) return;
    frame_ = createFrameWindow(instance, options, threads);
    if (frame_) showFrameWindow(frame_, show);
}

int Browser::run() {
    if (!frame_) return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Alt+F4 closes the browser whichever of its windows has the focus:
        // a control such as the tree keeps the keystroke to itself.
        if (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4) {
            PostMessageA(frame_, WM_CLOSE, 0, 0);
            continue;
        }
        if (frameTranslated(frame_, message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace glimview
