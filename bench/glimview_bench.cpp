// glimview-bench.exe: the browser as glimview.exe is, with one option more,
// --benchmark N.  Once the grid is first idle it times N full repaints, the
// same cells as bare SetDIBitsToDevice calls of their records in one
// palette session, and N scroll steps with their repaint, each averaged,
// and appends them with the process's memory to the window's title as
// |key=value| fields (bench/glimview-bench reads them).  The shipped
// browser carries none of this.
#include <windows.h>
#include <psapi.h>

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
    WNDPROC frameProcedure = nullptr;
    std::string result;   // the fields, once measured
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

// The frame as the browser has it, but for its title, which carries the
// benchmark's fields once they are measured, and its grid's first idle
// moment, when they are.
LRESULT CALLBACK benchmarkedFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT && !benchmark.result.empty()) {
        const std::string title = reinterpret_cast<const char*>(lParam) + benchmark.result;
        return CallWindowProcA(benchmark.frameProcedure, window, message, wParam,
                               reinterpret_cast<LPARAM>(title.c_str()));
    }
    const LRESULT result = CallWindowProcA(benchmark.frameProcedure, window, message, wParam, lParam);
    if (message == glimview::kMessageGridChanged && benchmark.result.empty()) {
        const HWND grid = glimview::frameGrid(window);
        if (glimview::reportGrid(grid).idle) {
            const std::string fields = timeGrid(grid, benchmark.repetitions);
            char title[1024] = "";
            GetWindowTextA(window, title, sizeof title);
            benchmark.result = fields;
            SetWindowTextA(window, title);
        }
    }
    return result;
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
    benchmark.repetitions = takeRepetitions(arguments);
    if (benchmark.repetitions == 0) {
        std::fputs("glimview-bench --benchmark N (1 to 100000) [glimview's options]\n", stderr);
        return 2;
    }
    glimview::Browser browser(instance, glimview::parseOptions(arguments), show);
    if (browser.frame())
        benchmark.frameProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            browser.frame(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(benchmarkedFrame)));
    return browser.run();
}
