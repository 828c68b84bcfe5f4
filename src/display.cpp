// The display: the thumbnail palette, palette update sessions around a batch
// of drawing, and drawing one record with or without its sunken frame.
#include <windows.h>

#include <cstring>

#include "core/record.h"
#include "glim_internal.h"
#include "holders.h"

namespace {

// LOGPALETTE declares one entry of its own, where the 256 begin; the block
// keeps room for one more, which stays zero.
constexpr SIZE_T kPaletteBlockSize = sizeof(LOGPALETTE) + glim::kPaletteEntries * sizeof(PALETTEENTRY);
static_assert(kPaletteBlockSize == 1032, "hosts may read the session's palette block");

// A header with room for 256 four-byte colours, of which the 16-bit palette
// indices fill the first half.
constexpr SIZE_T kHeaderBlockSize = sizeof(BITMAPINFOHEADER) + glim::kPaletteEntries * sizeof(RGBQUAD);
static_assert(kHeaderBlockSize == 1064, "header and colour table of one 8-bit image");

constexpr int kSide = static_cast<int>(glim::kImageSide);

// The frame lies 8 pixels out on every side; its far edges at +104 leave a
// gap of 7 there against 6 at the near edges.
constexpr int kFrameNear = -8;
constexpr int kFrameFar = kSide + 8;

void fillPaletteBlock(LOGPALETTE* block) {
    block->palVersion = 0x300;
    block->palNumEntries = static_cast<WORD>(glim::kPaletteEntries);
    const BYTE* rgb = glim::thumbnailpalette;
    for (std::size_t i = 0; i < glim::kPaletteEntries; ++i, rgb += 3) {
        PALETTEENTRY& entry = block->palPalEntry[i];
        entry.peRed = rgb[0];
        entry.peGreen = rgb[1];
        entry.peBlue = rgb[2];
        entry.peFlags = 0;
    }
}

// A header for the record's pixels whose colour table names entries of the
// palette selected in the context, so that the session's palette colours them.
void fillHeaderBlock(BITMAPINFO* block) {
    BITMAPINFOHEADER& header = block->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = kSide;
    header.biHeight = kSide;  // positive: the record keeps its bottom row first
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(glim::kBitmapSize);
    header.biClrUsed = static_cast<DWORD>(glim::kPaletteEntries);
    WORD* index = reinterpret_cast<WORD*>(block->bmiColors);
    for (std::size_t i = 0; i < glim::kPaletteEntries; ++i) index[i] = static_cast<WORD>(i);
}

void drawFrame(HDC hdc, int left, int top) {
    {
        glim::GdiObject<HPEN> shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
        glim::Selection pen(hdc, shadow.get());
        MoveToEx(hdc, left + kFrameFar, top + kFrameNear, nullptr);
        LineTo(hdc, left + kFrameNear, top + kFrameNear);
        LineTo(hdc, left + kFrameNear, top + kFrameFar);
    }
    {
        glim::GdiObject<HPEN> highlight(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
        glim::Selection pen(hdc, highlight.get());
        // Goes on from the bottom-left corner where the shadow ended.
        LineTo(hdc, left + kFrameFar, top + kFrameFar);
        LineTo(hdc, left + kFrameFar, top + kFrameNear);
    }
    // The border's inside takes the host's brush; the image covers it exactly.
    glim::Selection pen(hdc, GetStockObject(BLACK_PEN));
    Rectangle(hdc, left - 1, top - 1, left + kSide + 1, top + kSide + 1);
}

}  // namespace

extern "C" {

const BYTE* WINAPI GLIMGetPalette(LPBYTE palette) {
    if (palette) std::memcpy(palette, glim::thumbnailpalette, glim::kPaletteBytes);
    return glim::thumbnailpalette;
}

int WINAPI GLIMStartUpdate(HDC hdc, LPGLIMUPDATE update) {
    // A start never looks at what the record held before.
    std::memset(update, 0, sizeof *update);
    update->hdc = hdc;
    update->pLogPal = static_cast<LPLOGPALETTE>(glim::allocateHeapBlock(kPaletteBlockSize));
    if (!update->pLogPal) return 1;
    fillPaletteBlock(update->pLogPal);
    update->hPal = CreatePalette(update->pLogPal);
    if (update->hPal) update->oldPal = SelectPalette(hdc, update->hPal, FALSE);
    RealizePalette(hdc);
    return 1;
}

int WINAPI GLIMEndUpdate(HDC, LPGLIMUPDATE update) {
    if (update->hPal) {
        if (update->oldPal) SelectPalette(update->hdc, update->oldPal, FALSE);
        DeleteObject(update->hPal);
    }
    if (update->pLogPal) glim::releaseHeapBlock(update->pLogPal);
    std::memset(update, 0, sizeof *update);
    return 1;
}

int WINAPI GLIMDrawThumbnail(HDC hdc, LPTHUMBNAIL glim, WORD left, WORD top, WORD flags) {
    // Widened before any arithmetic: a frame around 65535 must not wrap.
    const int imageLeft = left;
    const int imageTop = top;
    if (flags & GLIM_FRAME) drawFrame(hdc, imageLeft, imageTop);

    // Released in the reverse order of making: the bitmap back out of the
    // memory context, then the context, the bitmap and the header block.
    glim::HeapBlock header(kHeaderBlockSize);
    if (!header) return 0;
    BITMAPINFO* info = header.as<BITMAPINFO>();
    fillHeaderBlock(info);
    glim::GdiObject<HBITMAP> bitmap(
        CreateDIBitmap(hdc, &info->bmiHeader, CBM_INIT, glim->bitmap, info, DIB_PAL_COLORS));
    if (!bitmap) return 0;
    glim::MemoryDC memory(hdc);
    if (!memory) return 0;
    glim::Selection image(memory.get(), bitmap.get());
    if (!image) return 0;
    BitBlt(hdc, imageLeft, imageTop, kSide, kSide, memory.get(), 0, 0, SRCCOPY);
    return 1;
}

}  // extern "C"
