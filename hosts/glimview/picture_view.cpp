#include "picture_view.h"

#include <windowsx.h>

#include <memory>
#include <string>
#include <vector>

#include "glim32.h"
#include "handles.h"
#include "imaging.h"
#include "wide.h"
#include "library.h"
#include "messages.h"
#include "names.h"
#include "paths.h"
#include "picture_layout.h"
#include "thumbnail_maker.h"

namespace glimview {

namespace {

const char kClassName[] = "GlimviewPictureView";

// Arrow keys move a picture larger than the view by this many pixels.
constexpr int kPanStep = 64;

struct PictureState {
    HWND window = nullptr;
    // The folder's pictures, in the grid's order, and the one shown.
    std::string folder;
    std::vector<std::string> names;
    int position = -1;
    std::string path;
    unsigned request = 0;
    // Shown at its own size (decoded whole) rather than fitted to the view.
    bool actualSize = false;
    Pan pan;
    bool dragging = false;
    POINT dragFrom{};
    Pan panAtDragStart;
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

// The size the picture is shown at: fitted to the view, or its own.
imaging::Size shownSize(const PictureState& s, imaging::Size view) {
    if (s.actualSize) return {s.picture.originalWidth, s.picture.originalHeight};
    return fittedSize(s.picture, view);
}

// The box the decoder fits the picture into: the view, or, at its own size,
// the picture itself.
imaging::Size decodingBox(const PictureState& s) {
    if (s.actualSize && s.picture.originalWidth > 0) return {s.picture.originalWidth, s.picture.originalHeight};
    return clientSize(s.window);
}

void requestDecoding(PictureState& s) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const imaging::Rgb background{GetRValue(window), GetGValue(window), GetBValue(window)};
    s.decoder->requestPicture(++s.request, s.path, decodingBox(s), background);
}

void tellFrame(const PictureState& s) { PostMessageA(GetParent(s.window), kMessageGridChanged, 0, 0); }

// Starts showing the picture at position, fitted.
void open(PictureState& s, int position) {
    s.position = position;
    s.path = hosts::joinPath(s.folder, s.names[static_cast<std::size_t>(position)]);
    s.waiting = true;
    s.refitting = false;
    s.drawn = false;
    s.actualSize = false;
    s.pan = Pan();
    s.picture = DecodedPicture();
    requestDecoding(s);
    InvalidateRect(s.window, nullptr, FALSE);
    // The grid's selection follows the picture shown.
    PostMessageA(GetParent(s.window), kMessagePictureMoved, 0, 0);
}

void step(PictureState& s, Step how) {
    const int to = stepPosition(s.position, static_cast<int>(s.names.size()), how);
    if (to >= 0 && to != s.position) open(s, to);
}

// Between fitted and the picture's own size, keeping the point at the view's
// centre there; a picture that fits the view is shown at its own size
// either way.
void setActualSize(PictureState& s, bool actual) {
    if (actual == s.actualSize || s.waiting || !s.picture.ok) return;
    const imaging::Size view = clientSize(s.window);
    const imaging::Size before = shownSize(s, view);
    s.actualSize = actual;
    const imaging::Size after = shownSize(s, view);
    s.pan = panKeepingCentre(s.pan, before, after, view);
    if (after.width != s.picture.width || after.height != s.picture.height) {
        s.refitting = true;
        s.drawn = false;
        requestDecoding(s);
    }
    InvalidateRect(s.window, nullptr, FALSE);
    tellFrame(s);
}

void panBy(PictureState& s, int dx, int dy) {
    const imaging::Size view = clientSize(s.window);
    const Pan moved = clampPan({s.pan.x + dx, s.pan.y + dy}, shownSize(s, view), view);
    if (moved.x == s.pan.x && moved.y == s.pan.y) return;
    s.pan = moved;
    s.drawn = false;
    InvalidateRect(s.window, nullptr, FALSE);
    tellFrame(s);
}

// A picture at its own size that is larger than the view on the axis.
bool pannable(const PictureState& s, bool across) {
    if (!s.actualSize || !s.picture.ok) return false;
    const imaging::Size view = clientSize(s.window);
    return across ? s.picture.originalWidth > view.width : s.picture.originalHeight > view.height;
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
    hosts::UpdateSession session(memory.get());
    hosts::PaletteSelection screen(paint.dc(), session.palette(), false);
    FillRect(memory.get(), &client, GetSysColorBrush(COLOR_WINDOW));
    if (s.waiting) {
        drawMessage(memory.get(), client, "decoding " + lastPart(s.path) + " ...");
    } else if (!s.picture.ok) {
        drawMessage(memory.get(), client, lastPart(s.path) + ": " + s.picture.problem);
    } else {
        // Stretched while a decoding for a new size is on its way.
        const Place place = placeInView(shownSize(s, {client.right, client.bottom}), {client.right, client.bottom}, s.pan);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = s.picture.width;
        info.bmiHeader.biHeight = -s.picture.height;   // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(memory.get(), HALFTONE);
        SetBrushOrgEx(memory.get(), 0, 0, nullptr);
        StretchDIBits(memory.get(), place.left, place.top, place.width, place.height, 0, 0,
                      s.picture.width, s.picture.height, s.picture.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    BitBlt(paint.dc(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
    if (!s.waiting && !s.drawn) {
        s.drawn = true;
        tellFrame(s);
    }
}

BOOL onEraseBackground(HWND, HDC) { return TRUE; }

void onSize(HWND window, UINT, int width, int height) {
    PictureState& s = *stateOf(window);
    InvalidateRect(window, nullptr, FALSE);
    if (s.path.empty() || !IsWindowVisible(window) || width <= 0 || height <= 0) return;
    if (s.actualSize) {
        s.pan = clampPan(s.pan, shownSize(s, {width, height}), {width, height});
        return;
    }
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

// Space, Page Down and Right go to the next picture, Backspace, Page Up and
// Left to the one before, Home and End to the first and the last; 1 shows
// the picture at its own size, 0 fitted, Z one or the other; the arrows
// move a picture larger than the view; Escape and Enter go back to the grid.
void onKey(HWND window, UINT key, BOOL down, int, UINT) {
    if (!down) return;
    PictureState& s = *stateOf(window);
    switch (key) {
    case VK_ESCAPE:
    case VK_RETURN: PostMessageA(GetParent(window), kMessagePictureClosed, 0, 0); break;
    case VK_SPACE:
    case VK_NEXT: step(s, Step::Next); break;
    case VK_BACK:
    case VK_PRIOR: step(s, Step::Previous); break;
    case VK_HOME: step(s, Step::First); break;
    case VK_END: step(s, Step::Last); break;
    case VK_RIGHT: pannable(s, true) ? panBy(s, kPanStep, 0) : step(s, Step::Next); break;
    case VK_LEFT: pannable(s, true) ? panBy(s, -kPanStep, 0) : step(s, Step::Previous); break;
    case VK_DOWN: panBy(s, 0, kPanStep); break;
    case VK_UP: panBy(s, 0, -kPanStep); break;
    case '1':
    case VK_NUMPAD1: setActualSize(s, true); break;
    case '0':
    case VK_NUMPAD0: setActualSize(s, false); break;
    case 'Z': setActualSize(s, !s.actualSize); break;
    default: break;
    }
}

// The wheel steps through the pictures, one a notch.
void onMouseWheel(HWND window, int delta) {
    PictureState& s = *stateOf(window);
    step(s, delta < 0 ? Step::Next : Step::Previous);
}

void onLButtonDown(HWND window, BOOL doubleClick, int x, int y, UINT) {
    PictureState& s = *stateOf(window);
    SetFocus(window);
    if (doubleClick) {
        PostMessageA(GetParent(window), kMessagePictureClosed, 0, 0);
        return;
    }
    // A picture larger than the view is dragged along.
    s.dragging = true;
    s.dragFrom = {x, y};
    s.panAtDragStart = s.pan;
    SetCapture(window);
}

void onMouseMove(HWND window, int x, int y, UINT) {
    PictureState& s = *stateOf(window);
    if (!s.dragging) return;
    panBy(s, s.panAtDragStart.x - (x - s.dragFrom.x) - s.pan.x, s.panAtDragStart.y - (y - s.dragFrom.y) - s.pan.y);
}

void onLButtonUp(HWND window, int, int, UINT) {
    PictureState& s = *stateOf(window);
    if (!s.dragging) return;
    s.dragging = false;
    ReleaseCapture();
}

void onCaptureChanged(HWND window) { stateOf(window)->dragging = false; }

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
    hosts::UpdateSession session(dc.dc());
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
        HANDLE_MSG(window, WM_MOUSEMOVE, onMouseMove);
        HANDLE_MSG(window, WM_LBUTTONUP, onLButtonUp);
        HANDLE_MSG(window, WM_QUERYNEWPALETTE, onQueryNewPalette);
        HANDLE_MSG(window, WM_PALETTECHANGED, onPaletteChanged);
    case WM_MOUSEWHEEL:
        onMouseWheel(window, GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_CAPTURECHANGED:
        onCaptureChanged(window);
        return 0;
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

void showPictures(HWND view, const std::string& folder, std::vector<std::string> names, int position) {
    PictureState& s = *stateOf(view);
    if (position < 0 || position >= static_cast<int>(names.size())) return;
    s.folder = folder;
    s.names = std::move(names);
    open(s, position);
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
    const std::string place = std::to_string(s.position + 1) + " / " + std::to_string(s.names.size());
    if (s.waiting) return lastPart(s.path) + ", " + place + ": decoding";
    if (!s.picture.ok) return lastPart(s.path) + ", " + place + ": " + s.picture.problem;
    const std::string incomplete = s.picture.problem.empty() ? std::string() : ": " + s.picture.problem;
    return lastPart(s.path) + ", " + std::to_string(s.picture.originalWidth) + " x " +
           std::to_string(s.picture.originalHeight) + ", " + place + (s.actualSize ? ", actual size" : ", fitted") +
           incomplete;
}

PictureReport reportPicture(HWND view) {
    const PictureState& s = *stateOf(view);
    PictureReport report;
    report.name = s.position >= 0 ? s.names[static_cast<std::size_t>(s.position)] : std::string();
    report.position = s.position;
    report.count = static_cast<int>(s.names.size());
    report.actualSize = s.actualSize;
    report.shownWidth = s.picture.width;
    report.shownHeight = s.picture.height;
    const Place place = placeInView(shownSize(s, clientSize(s.window)), clientSize(s.window), s.pan);
    report.left = place.left;
    report.top = place.top;
    return report;
}

bool pictureShown(HWND view) { return IsWindowVisible(view) != FALSE; }

bool pictureSettled(HWND view) {
    const PictureState& s = *stateOf(view);
    return !s.waiting && !s.refitting && s.drawn;
}

}  // namespace glimview
