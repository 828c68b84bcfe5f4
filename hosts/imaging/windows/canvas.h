// A drawing surface for hosts and their tests: a top-down DIB section
// selected into a memory context of its own.
#ifndef GLIM_HOSTS_CANVAS_H
#define GLIM_HOSTS_CANVAS_H

#include <windows.h>

#include "imaging.h"

namespace imaging {

class Canvas {
public:
    // 32 bits per pixel: blue, green, red and a byte that GDI leaves zero.
    Canvas(int width, int height);
    // 8 bits per pixel, each an index into colours, the section's colour
    // table: a surface that stands for a palette device.
    Canvas(int width, int height, const Palette& colours);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The section exists and is selected into the context.
    explicit operator bool() const { return displaced_ != nullptr; }
    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }

    // Paints the whole surface in one colour through GDI.
    void fill(COLORREF colour);

    // The pixel at column x, row y from the top, once GDI has finished
    // drawing: 0x00RRGGBB on 32 bits, the colour table index on 8.
    DWORD at(int x, int y) const;

    // The bytes of row y from the top, for reading or writing pixels
    // directly; call GdiFlush first when GDI has drawn.
    BYTE* row(int y) const { return bits_ + static_cast<std::ptrdiff_t>(y) * stride_; }

private:
    void create(const BITMAPINFO* description);

    int width_, height_, bitsPerPixel_, stride_;
    HDC dc_ = nullptr;
    HBITMAP section_ = nullptr;
    HGDIOBJ displaced_ = nullptr;
    BYTE* bits_ = nullptr;
};

}  // namespace imaging

#endif
