// What drawing costs: one unframed and one framed draw inside a session
// against a bare transfer of the same 96 x 96 pixels in palette indices into
// the same context, and a 10 x 10 contact sheet in one session, each in a
// memory context of 8 bits per pixel (a palette device) and of 32 bits.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"
#include "clock.h"
#include "host.h"

namespace {

constexpr int kRounds = 7;
constexpr int kCallsPerRound = 2000;
constexpr int kSheetSide = 10;
constexpr int kCell = 113;  // a framed thumbnail from its frame's near edge to its far one
constexpr int kSheetPixels = kSheetSide * kCell;

// A canvas large enough for the sheet; the 8-bit one carries the thumbnail
// colours as its table.
imaging::Canvas canvasOf(WORD bits) {
    if (bits != 8) return imaging::Canvas(kSheetPixels, kSheetPixels);
    imaging::Palette colours;
    std::memcpy(colours.data(), sharedLibrary()->GLIMGetPalette(nullptr), colours.size());
    return imaging::Canvas(kSheetPixels, kSheetPixels, colours);
}

// Median over the rounds of the seconds that one run of work takes.
template <typename Work> double median(Work work) {
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        double start = nowSeconds();
        work();
        times.push_back(nowSeconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Row {
    double bare, unframed, framed, sheet;  // seconds: per call, per call, per call, per sheet
};

Row measure(HDC dc, const THUMBNAIL& record) {
    // The bare transfer's own description: the same pixels as palette indices.
    struct {
        BITMAPINFOHEADER header;
        WORD indices[256];
    } bare{};
    bare.header.biSize = sizeof bare.header;
    bare.header.biWidth = 96;
    bare.header.biHeight = 96;
    bare.header.biPlanes = 1;
    bare.header.biBitCount = 8;
    bare.header.biCompression = BI_RGB;
    bare.header.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) bare.indices[i] = static_cast<WORD>(i);
    auto* info = reinterpret_cast<const BITMAPINFO*>(&bare);
    LPTHUMBNAIL drawn = const_cast<LPTHUMBNAIL>(&record);

    Row row{};
    GLIMUPDATE update;
    sharedLibrary()->GLIMStartUpdate(dc, &update);
    row.bare = median([&] {
                   for (int i = 0; i < kCallsPerRound; ++i)
                       SetDIBitsToDevice(dc, 8 + i % 900, 8 + i % 700, 96, 96, 0, 0, 0, 96, record.bitmap, info,
                                         DIB_PAL_COLORS);
                   GdiFlush();
               }) / kCallsPerRound;
    row.unframed = median([&] {
                       for (int i = 0; i < kCallsPerRound; ++i)
                           sharedLibrary()->GLIMDrawThumbnail(dc, drawn, static_cast<WORD>(8 + i % 900),
                                                              static_cast<WORD>(8 + i % 700), 0);
                       GdiFlush();
                   }) / kCallsPerRound;
    row.framed = median([&] {
                     for (int i = 0; i < kCallsPerRound; ++i)
                         sharedLibrary()->GLIMDrawThumbnail(dc, drawn, static_cast<WORD>(8 + i % 900),
                                                            static_cast<WORD>(8 + i % 700), GLIM_FRAME);
                     GdiFlush();
                 }) / kCallsPerRound;
    sharedLibrary()->GLIMEndUpdate(dc, &update);

    // The sheet as a host paints it: one session around a hundred framed draws.
    row.sheet = median([&] {
        GLIMUPDATE sheet;
        sharedLibrary()->GLIMStartUpdate(dc, &sheet);
        for (int row = 0; row < kSheetSide; ++row)
            for (int column = 0; column < kSheetSide; ++column)
                sharedLibrary()->GLIMDrawThumbnail(dc, drawn, static_cast<WORD>(8 + kCell * column),
                                                   static_cast<WORD>(8 + kCell * row), GLIM_FRAME);
        sharedLibrary()->GLIMEndUpdate(dc, &sheet);
        GdiFlush();
    });
    return row;
}

}  // namespace

int main() {
    if (!sharedLibrary().module()) {
        std::fprintf(stderr, "glim32.dll did not load\n");
        return 1;
    }
    THUMBNAIL record{};
    for (int i = 0; i < 9216; ++i) record.bitmap[i] = static_cast<BYTE>(i * 37 + (i / 96) * 11);

    const WORD depths[] = {8, 32};
    Row rows[2];
    for (int depth = 0; depth < 2; ++depth) {
        const imaging::Canvas canvas = canvasOf(depths[depth]);
        if (!canvas) {
            std::fprintf(stderr, "no %u-bit context\n", depths[depth]);
            return 1;
        }
        rows[depth] = measure(canvas.dc(), record);
    }

    std::printf("96 x 96 thumbnails into a memory context; median of %d rounds of %d calls (sheet: of %d sheets)\n",
                kRounds, kCallsPerRound, kRounds);
    std::printf("ratio: against the bare SetDIBitsToDevice (DIB_PAL_COLORS) into the same context\n\n");
    std::printf("| %-48s | %-21s | %-21s |\n", "per thumbnail", "8-bit context", "32-bit context");
    std::printf("|%s|%s|%s|\n", std::string(50, '-').c_str(), std::string(23, '-').c_str(), std::string(23, '-').c_str());
    auto line = [&](const char* what, double first, double second) {
        std::printf("| %-48s | %8.1f us  x %6.2f | %8.1f us  x %6.2f |\n", what, first * 1e6, first / rows[0].bare,
                    second * 1e6, second / rows[1].bare);
    };
    line("bare SetDIBitsToDevice, in a session", rows[0].bare, rows[1].bare);
    line("GLIMDrawThumbnail, unframed, in a session", rows[0].unframed, rows[1].unframed);
    line("GLIMDrawThumbnail, framed, in a session", rows[0].framed, rows[1].framed);
    line("10 x 10 framed sheet, one session, per thumbnail", rows[0].sheet / 100, rows[1].sheet / 100);
    std::printf("| %-48s | %8.2f ms%10s | %8.2f ms%10s |\n", "10 x 10 framed sheet, one session, whole",
                rows[0].sheet * 1e3, "", rows[1].sheet * 1e3, "");
    return 0;
}
