// Holders that release what the window code creates: GDI objects, device
// contexts, kernel handles, and a palette selected for one paint.
#ifndef GLIMVIEW_HANDLES_H
#define GLIMVIEW_HANDLES_H

#include <windows.h>

namespace glimview {

// Ties the release of Win32 handles to C++ scope, so an early return in drawing code frees them
// too. Each holder takes its handle in the constructor and gives it back in the destructor;
// copying is deleted because two holders would release one handle twice. Locals are destroyed in
// reverse order, so declare a selection after the object and the context it uses: GDI won't delete
// an object still selected.
template <typename T>
class GdiObject {
public:
    explicit GdiObject(T object = nullptr) : object_(object) {}
    ~GdiObject() { reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    T get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Releases the old object first, so the argument must not be the one already held.
    void reset(T object = nullptr) {
        if (object_) DeleteObject(object_);
        object_ = object;
    }

private:
    T object_;
};

class KernelHandle {
public:
    // Win32 calls report failure as either null or INVALID_HANDLE_VALUE; storing both as null lets
    // one test cover them.
    explicit KernelHandle(HANDLE handle = nullptr) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~KernelHandle() { reset(); }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset(HANDLE handle = nullptr) {
        if (handle_) CloseHandle(handle_);
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

private:
    HANDLE handle_;
};

// An object selected into a context until the end of the scope.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    // A null old_ means SelectObject failed, so there is nothing to put back.
    ~Selection() {
        if (old_) SelectObject(dc_, old_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

class PaintContext {
public:
    // BeginPaint fills paint_, which area() reads, and the destructor hands the same structure to
    // EndPaint.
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

class WindowContext {
public:
    explicit WindowContext(HWND window) : window_(window), dc_(GetDC(window)) {}
    // ReleaseDC needs the window the context came from, hence window_ is kept.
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

class MemoryContext {
public:
    // Starts with a one-pixel monochrome bitmap, so select a real one before drawing.
    explicit MemoryContext(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
    ~MemoryContext() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryContext(const MemoryContext&) = delete;
    MemoryContext& operator=(const MemoryContext&) = delete;
    HDC dc() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
};

// A palette selected into another context for the scope, realised there.
class PaletteSelection {
public:
    PaletteSelection(HDC dc, HPALETTE palette, bool background)
        : dc_(dc), old_(palette ? SelectPalette(dc, palette, background) : nullptr) {
        // Realising maps the palette's colours to the device; a null palette leaves the context
        // untouched and old_ null.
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

}  // namespace glimview

#endif
