// What a draw of the library's should leave on a surface, worked out from
// the geometry alone, and the surfaces it is drawn on.
#ifndef GLIM_TEST_SCENE_H
#define GLIM_TEST_SCENE_H

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "canvas.h"
#include "glim32.h"

// The palette as its rule gives it, an entry's colour for each pixel value.
using Colours = std::array<COLORREF, 256>;
Colours ruleColours();

// A canvas whose 8-bit form carries the thumbnail colours as its colour
// table, so that it stands for a palette device whose pixels read back as
// palette indices.  It holds a red pen and a green brush of the host's, so
// that what the library draws with its own objects is told apart from what
// the host's would draw.

imaging::Canvas canvasOf(int width, int height, WORD bits);

const COLORREF kHostPenColour = RGB(255, 0, 0);
const COLORREF kHostBrushColour = RGB(0, 255, 0);

class Surface {
public:
    Surface(int width, int height, WORD bits)
        : canvas_(canvasOf(width, height, bits)), pen_(CreatePen(PS_SOLID, 1, kHostPenColour)),
          brush_(CreateSolidBrush(kHostBrushColour)) {
        oldPen_ = SelectObject(canvas_.dc(), pen_);
        oldBrush_ = SelectObject(canvas_.dc(), brush_);
    }
    ~Surface() {
        SelectObject(canvas_.dc(), oldBrush_);
        SelectObject(canvas_.dc(), oldPen_);
        DeleteObject(brush_);
        DeleteObject(pen_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool ready() const { return canvas_ && oldPen_ && oldBrush_; }
    HDC dc() const { return canvas_.dc(); }
    int width() const { return canvas_.width(); }
    int height() const { return canvas_.height(); }
    WORD bits() const { return static_cast<WORD>(canvas_.bitsPerPixel()); }

    DWORD at(int x, int y) const { return canvas_.at(x, y); }

    void fill(DWORD value) {
        GdiFlush();
        for (int y = 0; y < height(); ++y) {
            BYTE* row = canvas_.row(y);
            for (int x = 0; x < width(); ++x) {
                if (bits() == 8)
                    row[x] = static_cast<BYTE>(value);
                else
                    std::memcpy(row + 4 * x, &value, 4);
            }
        }
    }

    // What a pixel of this surface holds once the system has put colour
    // into it: found by letting it set one pixel of a surface like this one.
    DWORD valueOf(COLORREF colour) const {
        auto known = values_.find(colour);
        if (known != values_.end()) return known->second;
        const imaging::Canvas one = canvasOf(1, 1, bits());
        SetPixelV(one.dc(), 0, 0, colour);
        return values_[colour] = one.at(0, 0);
    }

    // Never a colour of the thumbnail palette, nor of frame, border or brush.
    DWORD background() const { return bits() == 8 ? 0x6D : 0x010203; }

private:
    imaging::Canvas canvas_;
    HPEN pen_;
    HBRUSH brush_;
    HGDIOBJ oldPen_, oldBrush_;
    mutable std::map<COLORREF, DWORD> values_;
};

// The picture a draw should leave, in the context's logical coordinates,
// built from the geometry alone.  Unset pixels keep the background.

constexpr COLORREF kUnpainted = 0xFFFFFFFF;

class Scene {
public:
    Scene(const Surface& surface, int originX = 0, int originY = 0)
        : width_(surface.width()),
          height_(surface.height()),
          originX_(originX),
          originY_(originY),
          pixels_(static_cast<std::size_t>(width_) * height_, kUnpainted) {}

    void put(long long column, long long row, COLORREF colour) {
        long long dx = column - originX_, dy = row - originY_;
        if (dx >= 0 && dy >= 0 && dx < width_ && dy < height_) pixels_[dy * width_ + dx] = colour;
    }

    void frame(long long left, long long top, COLORREF shadow, COLORREF highlight) {
        for (long long column = left - 7; column <= left + 104; ++column) put(column, top - 8, shadow);
        for (long long row = top - 8; row <= top + 103; ++row) put(left - 8, row, shadow);
        for (long long column = left - 8; column <= left + 103; ++column) put(column, top + 104, highlight);
        for (long long row = top - 7; row <= top + 104; ++row) put(left + 104, row, highlight);
    }

    void border(long long left, long long top, COLORREF inside) {
        for (long long column = left - 1; column <= left + 96; ++column) {
            put(column, top - 1, RGB(0, 0, 0));
            put(column, top + 96, RGB(0, 0, 0));
        }
        for (long long row = top - 1; row <= top + 96; ++row) {
            put(left - 1, row, RGB(0, 0, 0));
            put(left + 96, row, RGB(0, 0, 0));
        }
        for (long long row = top; row < top + 96; ++row)
            for (long long column = left; column < left + 96; ++column) put(column, row, inside);
    }

    // Byte 96 r + c lands at column c, row 95 - r: bottom row first.
    void image(long long left, long long top, const THUMBNAIL& record, const Colours& colours) {
        for (int row = 0; row < 96; ++row)
            for (int column = 0; column < 96; ++column)
                put(left + column, top + 95 - row, colours[record.bitmap[96 * row + column]]);
    }

    // The whole of a framed draw that went through.
    void framedDraw(long long left, long long top, const THUMBNAIL& record, const Colours& colours) {
        frame(left, top, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        border(left, top, kHostBrushColour);
        image(left, top, record, colours);
    }

    // Every pixel of the surface against the scene: the first few
    // differences by position, and how many there are.
    void check(const Surface& surface) const {
        int wrong = 0;
        for (int row = 0; row < height_; ++row)
            for (int column = 0; column < width_; ++column) {
                COLORREF colour = pixels_[row * width_ + column];
                DWORD expected = colour == kUnpainted ? surface.background() : surface.valueOf(colour);
                DWORD actual = surface.at(column, row);
                if (actual == expected) continue;
                if (++wrong <= 8)
                    ADD_FAILURE() << "pixel at logical (" << column + originX_ << ", " << row + originY_
                                  << "): " << std::hex << actual << " instead of " << expected
                                  << (colour == kUnpainted ? " (unpainted)" : "");
            }
        EXPECT_EQ(wrong, 0) << "pixels that differ on the " << surface.bits() << "-bit surface";
    }

private:
    int width_, height_;
    long long originX_, originY_;
    std::vector<COLORREF> pixels_;
};

#endif
