// A window with a palette of its own, for the palette-screen tests: in front
// it realises 256 colours that the thumbnail palette does not have, paints a
// stripe of each and says so in its title; Escape closes it.
#include <windows.h>
#include <windowsx.h>

#include <cstdio>

namespace {

// Keeps a 256-colour palette and competes for the screen's colours with it. The system's
// WM_QUERYNEWPALETTE makes the window realise its palette and ask for a repaint; the paint draws
// the stripes and then writes both counters to the title, where another process can read them. The
// palette is made in WM_CREATE, before any handler selects it, and deleted in WM_DESTROY.
struct PaletteWindowState {
    HPALETTE palette = nullptr;
    UINT realised = 0;    // entries the last foreground realisation changed
    int paints = 0;
};

// The handlers reach their data here and not through the window, so the process can have just one
// such window.
PaletteWindowState state;

void report(HWND window) {
    char title[96];
    // The start matches the title given at creation, so a search by prefix works before and after
    // the first paint. The closing bars keep paints=1 from matching paints=10.
    std::snprintf(title, sizeof title, "palette window |realised=%u|paints=%d|", state.realised, state.paints);
    SetWindowTextA(window, title);
}

BOOL onCreate(HWND, LPCREATESTRUCT) {
    // LOGPALETTE declares room for one entry; this block has the same layout with all 256.
    struct {
        WORD version, count;
        PALETTEENTRY entries[256];
    } block{0x300, 256, {}};
    // Purples and browns, none of them on the thumbnail palette's 3-3-2 levels.
    for (int i = 0; i < 256; ++i)
        block.entries[i] = {static_cast<BYTE>(20 + i * 7 % 200), static_cast<BYTE>(10 + i / 3),
                            static_cast<BYTE>(30 + (255 - i) * 5 % 190), 0};
    state.palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&block));
    // HANDLE_MSG turns FALSE into -1, which makes CreateWindowA fail.
    return state.palette != nullptr;
}

BOOL onQueryNewPalette(HWND window) {
    HDC dc = GetDC(window);
    HPALETTE old = SelectPalette(dc, state.palette, FALSE);
    state.realised = RealizePalette(dc);
    // Takes the palette out of the DC again, so that it is not still selected when WM_DESTROY
    // deletes it.
    SelectPalette(dc, old, TRUE);
    ReleaseDC(window, dc);
    InvalidateRect(window, nullptr, FALSE);
    return TRUE;
}

void onPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HPALETTE old = SelectPalette(dc, state.palette, FALSE);
    // The result is not kept: realised tells of WM_QUERYNEWPALETTE alone.
    RealizePalette(dc);
    RECT client;
    GetClientRect(window, &client);
    for (int i = 0; i < 256; ++i) {
        // Multiplying before dividing lets each stripe start where the last ended: at 384 pixels,
        // stripe 0 covers 0 to 1 and stripe 1 covers 1 to 3.
        RECT stripe = {client.right * i / 256, 0, client.right * (i + 1) / 256, client.bottom};
        // The index is looked up in the palette selected into the DC, so the fill must come before
        // the old one is put back.
        HBRUSH brush = CreateSolidBrush(PALETTEINDEX(i));
        FillRect(dc, &stripe, brush);
        DeleteObject(brush);
    }
    SelectPalette(dc, old, TRUE);
    EndPaint(window, &paint);
    ++state.paints;
    report(window);
}

void onKey(HWND window, UINT key, BOOL down, int, UINT) {
    if (down && key == VK_ESCAPE) DestroyWindow(window);
}

void onDestroy(HWND) {
    DeleteObject(state.palette);
    PostQuitMessage(0);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_MSG(window, WM_CREATE, onCreate);
        HANDLE_MSG(window, WM_QUERYNEWPALETTE, onQueryNewPalette);
        HANDLE_MSG(window, WM_PAINT, onPaint);
        HANDLE_MSG(window, WM_KEYDOWN, onKey);
        HANDLE_MSG(window, WM_DESTROY, onDestroy);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = "GlimPaletteWindow";
    if (!RegisterClassA(&windowClass)) return 1;
    HWND window = CreateWindowA("GlimPaletteWindow", "palette window", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                                nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    // PostQuitMessage makes GetMessageA return 0; an error gives -1, which ends the loop too.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
