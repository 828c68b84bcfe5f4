#include "picture_view.h"

#include <windowsx.h>

#include <memory>

#include "glim32.h"
#include "handles.h"
#include "imaging.h"
#include "wide.h"
#include "library.h"
#include "messages.h"
#include "names.h"
#include "thumbnail_maker.h"

namespace glimview {

namespace {

const char kClassName[] = "GlimviewPictureView";

struct PictureState {
    HWND window = nullptr;
    std::string path;
    unsigned request = 0;
    bool waiting = false;
    // The view was resized: the picture shown is stretched until it is
    // decoded again for the new size.
    bool refitting = false;
    bool drawn = false;      // what there is to show has been painted
    DecodedPicture picture;
    std::unique_ptr<ThumbnailMaker> decoder;
};

PictureState* stateOf(HWND window) {
    return reinterpret_cast<PictureState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

imaging::Size clientSize(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// The picture's size in a view of the given size: as large as fits, never
// enlarged; what the decoder fits it to.
imaging::Size fittedSize(const DecodedPicture& picture, imaging::Size view) {
    return imaging::fitInto({picture.originalWidth, picture.originalHeight}, view);
}

// The picture's place in the view: fitted and centred.
RECT placement(const DecodedPicture& picture, imaging::Size view) {
    const imaging::Size size = fittedSize(picture, view);
    const int left = (view.width - size.width) / 2, top = (view.height - size.height) / 2;
    return {left, top, left + size.width, top + size.height};
}

void requestDecoding(PictureState& s) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const imaging::Rgb background{GetRValue(window), GetGValue(window), GetBValue(window)};
    s.decoder->requestPicture(++s.request, s.path, clientSize(s.window), background);
}

void drawMessage(HDC dc, const RECT& client, const std::string& text) {
    RECT box = client;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    hosts::Selection font(dc, GetStockObject(DEFAULT_GUI_FONT));
    const std::wstring wide = hosts::wide(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void onPaint(HWND window) {
    PictureState& s = *stateOf(window);
    hosts::PaintContext paint(window);
    RECT client;
    GetClientRect(window, &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    hosts::MemoryDC memory(paint.dc());
    hosts::GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(paint.dc(), client.right, client.bottom));
    if (!memory || !bitmap) return;
    hosts::Selection bitmapSelected(memory.get(), bitmap.get());
    imaging::UpdateSession session(memory.get());
    hosts::PaletteSelection screen(paint.dc(), session.palette(), false);
    FillRect(memory.get(), &client, GetSysColorBrush(COLOR_WINDOW));
    if (s.waiting) {
        drawMessage(memory.get(), client, "decoding " + lastPart(s.path) + " ...");
    } else if (!s.picture.ok) {
        drawMessage(memory.get(), client, lastPart(s.path) + ": " + s.picture.problem);
    } else {
        const RECT place = placement(s.picture, {client.right, client.bottom});
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = s.picture.width;
        info.bmiHeader.biHeight = -s.picture.height;   // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(memory.get(), HALFTONE);
        SetBrushOrgEx(memory.get(), 0, 0, nullptr);
        StretchDIBits(memory.get(), place.left, place.top, place.right - place.left, place.bottom - place.top, 0, 0,
                      s.picture.width, s.picture.height, s.picture.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    BitBlt(paint.dc(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
    if (!s.waiting && !s.drawn) {
        s.drawn = true;
        PostMessageA(GetParent(window), kMessageGridChanged, 0, 0);
    }
}

BOOL onEraseBackground(HWND, HDC) { return TRUE; }

void onSize(HWND window, UINT, int width, int height) {
    PictureState& s = *stateOf(window);
    InvalidateRect(window, nullptr, FALSE);
    if (s.path.empty() || !IsWindowVisible(window) || width <= 0 || height <= 0) return;
    // Decoded again where the picture's fitted size changes; a picture
    // smaller than the view stays as it is.
    const imaging::Size fitted = fittedSize(s.picture, {width, height});
    const bool sizeChanges = s.picture.ok && (fitted.width != s.picture.width || fitted.height != s.picture.height);
    if (s.waiting || sizeChanges) {
        s.refitting = !s.waiting;
        s.drawn = false;
        requestDecoding(s);
    }
}

void onKey(HWND window, UINT key, BOOL down, int, UINT) {
    if (down && (key == VK_ESCAPE || key == VK_BACK || key == VK_RETURN))
        PostMessageA(GetParent(window), kMessagePictureClosed, 0, 0);
}

void onLButtonDown(HWND window, BOOL doubleClick, int, int, UINT) {
    SetFocus(window);
    if (doubleClick) PostMessageA(GetParent(window), kMessagePictureClosed, 0, 0);
}

void onResultsReady(HWND window) {
    PictureState& s = *stateOf(window);
    for (DecodedPicture& decoded : s.decoder->takePictures()) {
        if (decoded.request != s.request) continue;
        s.picture = std::move(decoded);
        s.waiting = false;
        s.refitting = false;
        s.drawn = false;
        InvalidateRect(window, nullptr, FALSE);
    }
}

BOOL onQueryNewPalette(HWND window) {
    hosts::WindowContext dc(window);
    imaging::UpdateSession session(dc.dc());
    InvalidateRect(window, nullptr, FALSE);
    return TRUE;
}

void onPaletteChanged(HWND window, HWND changer) {
    if (changer != window && changer != GetParent(window)) InvalidateRect(window, nullptr, FALSE);
}

BOOL onCreate(HWND window, LPCREATESTRUCT) {
    auto* s = new PictureState;
    s->window = window;
    imaging::Palette palette;
    GLIMGetPalette(palette.data());
    s->decoder = std::make_unique<ThumbnailMaker>(window, kMessageResultsReady, 1, palette);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
    return TRUE;
}

void onDestroy(HWND window) {
    PictureState* s = stateOf(window);
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    delete s;
}

LRESULT CALLBACK pictureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CREATE && !stateOf(window)) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        HANDLE_MSG(window, WM_CREATE, onCreate);
        HANDLE_MSG(window, WM_DESTROY, onDestroy);
        HANDLE_MSG(window, WM_PAINT, onPaint);
        HANDLE_MSG(window, WM_ERASEBKGND, onEraseBackground);
        HANDLE_MSG(window, WM_SIZE, onSize);
        HANDLE_MSG(window, WM_KEYDOWN, onKey);
        HANDLE_MSG(window, WM_LBUTTONDOWN, onLButtonDown);
        HANDLE_MSG(window, WM_LBUTTONDBLCLK, onLButtonDown);
        HANDLE_MSG(window, WM_QUERYNEWPALETTE, onQueryNewPalette);
        HANDLE_MSG(window, WM_PALETTECHANGED, onPaletteChanged);
    case kMessageResultsReady:
        onResultsReady(window);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

bool registerPictureView(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = pictureProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExA(&windowClass) != 0;
}

HWND createPictureView(HWND parent, int id) {
    return CreateWindowExA(WS_EX_CLIENTEDGE, kClassName, "", WS_CHILD, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
}

void showPicture(HWND view, const std::string& path) {
    PictureState& s = *stateOf(view);
    s.path = path;
    s.waiting = true;
    s.refitting = false;
    s.drawn = false;
    s.picture = DecodedPicture();
    requestDecoding(s);
    InvalidateRect(view, nullptr, FALSE);
}

void hidePicture(HWND view) {
    PictureState& s = *stateOf(view);
    if (s.waiting || s.refitting) s.decoder->cancelPicture();
    s.waiting = false;
    s.refitting = false;
    ShowWindow(view, SW_HIDE);
}

std::string describePicture(HWND view) {
    const PictureState& s = *stateOf(view);
    if (s.waiting) return lastPart(s.path) + ": decoding";
    if (!s.picture.ok) return lastPart(s.path) + ": " + s.picture.problem;
    return lastPart(s.path) + ", " + std::to_string(s.picture.originalWidth) + " x " +
           std::to_string(s.picture.originalHeight);
}

bool pictureShown(HWND view) { return IsWindowVisible(view) != FALSE; }

bool pictureSettled(HWND view) {
    const PictureState& s = *stateOf(view);
    return !s.waiting && !s.refitting && s.drawn;
}

}  // namespace glimview
