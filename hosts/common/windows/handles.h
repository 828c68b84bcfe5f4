// The hosts' owners of what they make and must let go, all of one family
// (glim::Holder, src/holders/holder.h): the DLL's GDI holders, and kernel
// handles, COM interfaces, and the contexts and palettes of window code.
#ifndef GLIM_HOSTS_HANDLES_H
#define GLIM_HOSTS_HANDLES_H

#include <windows.h>

#include "holders.h"

namespace hosts {

using glim::GdiObject;
using glim::Holder;
using glim::MemoryDC;
using glim::Selection;

// A kernel object's handle: a file, an event, a thread.  Calls that fail
// give either null or INVALID_HANDLE_VALUE; both hold nothing.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle none() { return nullptr; }
    static bool holds(Handle handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void release(Handle handle) { CloseHandle(handle); }
};
using KernelHandle = Holder<KernelHandleTraits>;

// A COM interface pointer, released when let go.
template <typename Interface>
struct ComTraits : glim::NullMeansNone<Interface*> {
    static void release(Interface* object) { object->Release(); }
};
template <typename Interface>
using Com = Holder<ComTraits<Interface>>;

// A window's paint, from BeginPaint to EndPaint.
class PaintContext {
public:
    explicit PaintContext(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
    ~PaintContext() { EndPaint(window_, &paint_); }
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;
    HDC dc() const { return dc_; }
    const RECT& area() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// A window's device context outside a paint, released with the holder.
class WindowContext {
public:
    explicit WindowContext(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowContext() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A palette selected into a context for the scope, realised there.
class PaletteSelection {
public:
    PaletteSelection(HDC dc, HPALETTE palette, bool background)
        : dc_(dc), old_(palette ? SelectPalette(dc, palette, background) : nullptr) {
        if (palette) RealizePalette(dc);
    }
    ~PaletteSelection() {
        if (old_) SelectPalette(dc_, old_, TRUE);
    }
    PaletteSelection(const PaletteSelection&) = delete;
    PaletteSelection& operator=(const PaletteSelection&) = delete;

private:
    HDC dc_;
    HPALETTE old_;
};

}  // namespace hosts

#endif
