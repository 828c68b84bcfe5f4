// glimview-bench.exe: the browser as glimview.exe is, with two options more,
// which append what they measure to the window's title as |key=value|
// fields (bench/glimview-bench reads them).  The shipped browser carries
// none of this.
//
// --benchmark N: once the grid is first idle, N full repaints, the same
// cells as bare SetDIBitsToDevice calls of their records in one palette
// session, and N scroll steps with their repaint, each averaged, and the
// process's memory.
//
// --time-keys: how long a key waits and is answered.  A key waits in the
// queue while the window's thread handles the message before it: the
// longest that any message to the frame or the grid kept the thread since
// the first key was answered (the folder's listing comes before) is
// recorded, and for each key pressed in the grid the milliseconds from its
// message being taken until the grid had painted what it changed.  (The
// system's own time of a key sent by a test tool is no use: xdotool's
// keystrokes carry none.)  With them, the seconds the window's thread spent
// on the grid's timers (the turns that take made thumbnails), on painting
// the grid, on the frame's messages (the status bar and title among them)
// and on the grid's other messages.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser.h"
#include "clock.h"
#include "frame_window.h"
#include "glim32.h"
#include "grid_layout.h"
#include "library.h"
#include "messages.h"
#include "thumbnail_grid.h"

namespace {

struct Benchmark {
    int repetitions = 0;
    bool timeKeys = false;
    WNDPROC frameProcedure = nullptr;
    WNDPROC gridProcedure = nullptr;
    HWND frame = nullptr;
    std::string title;    // the frame's own, without the fields
    std::string result;   // the grid's fields, once measured
    int depth = 0;        // messages to the frame or the grid being handled, one inside another
    double longestMessage = 0;
    double busyTimers = 0, busyPaints = 0, busyFrame = 0, busyGrid = 0;
    // The key being answered: when its message was taken, while the grid
    // has not yet painted since.
    bool keyWaiting = false;
    double keyTaken = 0;
    std::vector<double> keyAnswers;
};

Benchmark benchmark;

int gridScroll(HWND grid) { return GetScrollPos(grid, SB_VERT); }

std::string timeGrid(HWND grid, int repetitions) {
    const glimview::GridReport report = glimview::reportGrid(grid);
    RECT client;
    GetClientRect(grid, &client);
    const glimview::GridLayout layout(report.folders + report.pictures, client.right, client.bottom, report.scroll);
    const glimview::GridLayout::Span visible = layout.visibleCells();

    double start = nowSeconds();
    for (int i = 0; i < repetitions; ++i) {
        InvalidateRect(grid, nullptr, FALSE);
        UpdateWindow(grid);
    }
    const double repaint = (nowSeconds() - start) * 1e6 / repetitions;

    THUMBNAIL stock;
    GLIMGetStockThumbnail(&stock, GLIM_NOTHUMBNAIL);
    struct {
        BITMAPINFOHEADER header;
        WORD indices[256];
    } info{};
    info.header = {sizeof info.header, GLIM_WIDTH, GLIM_HEIGHT, 1, 8, BI_RGB, GLIM_WIDTH * GLIM_HEIGHT, 0, 0, 256, 0};
    for (int i = 0; i < 256; ++i) info.indices[i] = static_cast<WORD>(i);
    double bare = 0;
    {
        HDC dc = GetDC(grid);
        {
            hosts::UpdateSession session(dc);
            start = nowSeconds();
            for (int i = 0; i < repetitions; ++i)
                for (int cell = visible.first; cell < visible.last; ++cell) {
                    const glimview::Rect image = layout.imageRect(cell);
                    SetDIBitsToDevice(dc, image.left, image.top, GLIM_WIDTH, GLIM_HEIGHT, 0, 0, 0, GLIM_HEIGHT,
                                      stock.bitmap, reinterpret_cast<BITMAPINFO*>(&info), DIB_PAL_COLORS);
                }
            bare = (nowSeconds() - start) * 1e6 / repetitions;
        }
        ReleaseDC(grid, dc);
    }

    // A line's step down, and back up at the end.
    WPARAM step = SB_LINEDOWN;
    start = nowSeconds();
    for (int i = 0; i < repetitions; ++i) {
        const int before = gridScroll(grid);
        SendMessageA(grid, WM_VSCROLL, step, 0);
        if (gridScroll(grid) == before) {
            step = step == SB_LINEDOWN ? SB_LINEUP : SB_LINEDOWN;
            SendMessageA(grid, WM_VSCROLL, step, 0);
        }
        UpdateWindow(grid);
    }
    const double scrollStep = (nowSeconds() - start) * 1e6 / repetitions;
    InvalidateRect(grid, nullptr, FALSE);

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    char text[256];
    std::snprintf(text, sizeof text,
                  " |cells=%d|repaint_us=%.1f|bare_us=%.1f|scroll_step_us=%.1f|working_set_kb=%lu|private_kb=%lu|",
                  visible.last - visible.first, repaint, bare, scrollStep,
                  static_cast<unsigned long>(memory.WorkingSetSize / 1024),
                  static_cast<unsigned long>(memory.PagefileUsage / 1024));
    return text;
}

std::string keyFields() {
    if (!benchmark.timeKeys) return std::string();
    std::vector<double> sorted = benchmark.keyAnswers;
    std::sort(sorted.begin(), sorted.end());
    char text[320];
    std::snprintf(text, sizeof text,
                  " |keys=%u|key_median_ms=%.1f|key_slowest_ms=%.1f|longest_message_ms=%.1f|busy_timers_s=%.2f"
                  "|busy_paints_s=%.2f|busy_frame_s=%.2f|busy_grid_s=%.2f|",
                  static_cast<unsigned>(sorted.size()), sorted.empty() ? 0.0 : 1000 * sorted[sorted.size() / 2],
                  sorted.empty() ? 0.0 : 1000 * sorted.back(), 1000 * benchmark.longestMessage, benchmark.busyTimers,
                  benchmark.busyPaints, benchmark.busyFrame, benchmark.busyGrid);
    return text;
}

// The frame's title again, with the fields as they are now.
void retitle() { SetWindowTextA(benchmark.frame, benchmark.title.c_str()); }

void keyAnswered() {
    benchmark.keyWaiting = false;
    benchmark.keyAnswers.push_back(nowSeconds() - benchmark.keyTaken);
    retitle();
}

// procedure's handling of the message, timed when no other message to the
// frame or the grid is being handled around it, into busy.
LRESULT timedCall(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam, double& busy) {
    const double start = nowSeconds();
    ++benchmark.depth;
    const LRESULT result = CallWindowProcA(procedure, window, message, wParam, lParam);
    if (--benchmark.depth == 0) {
        const double took = nowSeconds() - start;
        busy += took;
        if (!benchmark.keyAnswers.empty()) benchmark.longestMessage = std::max(benchmark.longestMessage, took);
    }
    return result;
}

// The grid as the browser has it, its messages timed, and each key until
// its answer is on screen.
LRESULT CALLBACK timedGrid(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        if (benchmark.keyWaiting) keyAnswered();   // the one before changed nothing on screen
        benchmark.keyWaiting = true;
        benchmark.keyTaken = nowSeconds();
    }
    double& busy = message == WM_TIMER ? benchmark.busyTimers
                   : message == WM_PAINT ? benchmark.busyPaints
                                         : benchmark.busyGrid;
    const LRESULT result = timedCall(benchmark.gridProcedure, window, message, wParam, lParam, busy);
    if (message == WM_KEYDOWN && benchmark.keyWaiting && !GetUpdateRect(window, nullptr, FALSE)) keyAnswered();
    if (message == WM_PAINT && benchmark.keyWaiting) keyAnswered();
    return result;
}

// The frame as the browser has it, but for its title, which carries the
// benchmark's fields once they are measured, and its grid's first idle
// moment, when they are.
LRESULT CALLBACK benchmarkedFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        benchmark.title = reinterpret_cast<const char*>(lParam);
        const std::string title = benchmark.title + benchmark.result + keyFields();
        return CallWindowProcA(benchmark.frameProcedure, window, message, wParam,
                               reinterpret_cast<LPARAM>(title.c_str()));
    }
    const LRESULT result = benchmark.timeKeys ? timedCall(benchmark.frameProcedure, window, message, wParam, lParam,
                                                          benchmark.busyFrame)
                                              : CallWindowProcA(benchmark.frameProcedure, window, message, wParam, lParam);
    if (message == glimview::kMessageGridChanged && benchmark.repetitions && benchmark.result.empty()) {
        const HWND grid = glimview::frameGrid(window);
        if (glimview::reportGrid(grid).idle) {
            benchmark.result = timeGrid(grid, benchmark.repetitions);
            retitle();
        }
    }
    return result;
}

// --time-keys taken out of the arguments: whether it was there.
bool takeTimeKeys(std::vector<std::string>& arguments) {
    const auto found = std::find(arguments.begin(), arguments.end(), "--time-keys");
    if (found == arguments.end()) return false;
    arguments.erase(found);
    return true;
}

// --benchmark N taken out of the arguments; 0 when it is not there or N is
// not 1 to 100000.
int takeRepetitions(std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != "--benchmark") continue;
        const std::string value = arguments[i + 1];
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos) return 0;
        const int repetitions = std::atoi(value.c_str());
        return repetitions >= 1 && repetitions <= 100000 ? repetitions : 0;
    }
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    std::vector<std::string> arguments(__argv + 1, __argv + __argc);
    benchmark.timeKeys = takeTimeKeys(arguments);
    benchmark.repetitions = takeRepetitions(arguments);
    if (benchmark.repetitions == 0 && !benchmark.timeKeys) {
        std::fputs("glimview-bench [--benchmark N (1 to 100000)] [--time-keys] [glimview's options]\n", stderr);
        return 2;
    }
    glimview::Browser browser(instance, glimview::parseOptions(arguments), show);
    benchmark.frame = browser.frame();
    if (browser.frame()) {
        char title[1024] = "";
        GetWindowTextA(browser.frame(), title, sizeof title);
        benchmark.title = title;
        benchmark.frameProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            browser.frame(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(benchmarkedFrame)));
        if (benchmark.timeKeys)
            benchmark.gridProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                glimview::frameGrid(browser.frame()), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(timedGrid)));
    }
    return browser.run();
}
