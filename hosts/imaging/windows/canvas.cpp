/*
 * Creates a DIB section and selects it into a memory context, so that GDI drawing and direct
 * access reach the same pixels. Both constructors pass a description to create, which sets
 * displaced_ last and only when each step worked, so that handle doubles as the success flag.
 */
#include "canvas.h"

#include <cstring>

namespace imaging {

namespace {

// A section's header with room for a full colour table after it.
struct Description {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

Description describeSection(int width, int height, WORD bitsPerPixel) {
    Description d{};
    d.header.biSize = sizeof d.header;
    d.header.biWidth = width;
    d.header.biHeight = -height;   // negative: top row first
    d.header.biPlanes = 1;
    d.header.biBitCount = bitsPerPixel;
    d.header.biCompression = BI_RGB;
    return d;
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), bitsPerPixel_(32), stride_(4 * width) {
    const Description d = describeSection(width, height, 32);
    create(reinterpret_cast<const BITMAPINFO*>(&d));
}

// DIB rows are padded to a multiple of four bytes, so a width of 5 gives a stride of 8; 32-bit
// rows need no padding.
Canvas::Canvas(int width, int height, const Palette& colours)
    : width_(width), height_(height), bitsPerPixel_(8), stride_((width + 3) & ~3) {
    Description d = describeSection(width, height, 8);
    d.header.biClrUsed = 256;
    // Palette bytes run red, green, blue, while RGBQUAD starts with blue: entry 2 takes bytes 8, 7
    // and 6.
    for (int i = 0; i < 256; ++i) d.colours[i] = {colours[3 * i + 2], colours[3 * i + 1], colours[3 * i], 0};
    create(reinterpret_cast<const BITMAPINFO*>(&d));
}

void Canvas::create(const BITMAPINFO* description) {
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    section_ = CreateDIBSection(dc_, description, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<BYTE*>(bits);
    if (dc_ && section_ && bits_) displaced_ = SelectObject(dc_, section_);
}

Canvas::~Canvas() {
    // GDI does not delete a bitmap still selected into a context, so the displaced one goes back
    // first.
    if (displaced_) SelectObject(dc_, displaced_);
    if (section_) DeleteObject(section_);
    if (dc_) DeleteDC(dc_);
}

void Canvas::fill(COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, width_, height_};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

DWORD Canvas::at(int x, int y) const {
    GdiFlush();
    const BYTE* pixels = row(y);
    if (bitsPerPixel_ == 8) return pixels[x];
    DWORD value;
    std::memcpy(&value, pixels + 4 * x, 4);
    return value & 0xFFFFFF;
}

}  // namespace imaging
