/*
 * Stands between a library module and the graphics, colour and heap services it imports, reporting
 * each call to a Recorder. startRecording publishes the Recorder and redirects the listed services
 * to their watch functions, while the system's entry points are kept in real. A creating watch
 * builds its text, asks whether it is refused, calls the system, files the handle as live and
 * notes the result; a releasing watch notes and files before the handle goes.
 */
#include "recorder.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

std::string format(const char* pattern, ...) {
    // Longer text is cut at 511 characters, since vsnprintf counts the terminator within its
    // limit.
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

namespace {

// The watches follow this pointer without a null test, so it must be set before the first
// redirection and stay set until the last one is gone.
Recorder* recorder;

// One list feeds both the fields of SystemCalls and the redirections in startRecording. A name
// added here needs a watch function called watch plus that name, with the service's signature.
#define GLIM_WATCHED_CALLS(X) \
    X(CreatePen)              \
    X(SelectObject)           \
    X(DeleteObject)           \
    X(GetStockObject)         \
    X(MoveToEx)               \
    X(LineTo)                 \
    X(Rectangle)              \
    X(CreateDIBitmap)         \
    X(CreateCompatibleDC)     \
    X(DeleteDC)               \
    X(BitBlt)                 \
    X(CreatePalette)          \
    X(SelectPalette)          \
    X(RealizePalette)         \
    X(GetSysColor)            \
    X(HeapAlloc)              \
    X(HeapFree)

struct SystemCalls {
// The leading :: reaches the system's function, because the field being declared has the same
// name.
#define GLIM_DECLARE_REAL(function) decltype(&::function) function;
    GLIM_WATCHED_CALLS(GLIM_DECLARE_REAL)
#undef GLIM_DECLARE_REAL
};
SystemCalls real;

Recorder& recording() { return *recorder; }
std::string labelOf(const void* handle) { return recording().label(handle); }

HPEN WINAPI watchCreatePen(int style, int width, COLORREF colour) {
    // The text comes before the call because refuses compares its beginning. A first pen, solid,
    // one wide and RGB(255, 0, 0), is traced as CreatePen(0,1,0000FF)=pen1, since COLORREF keeps
    // red in the low byte; a refused one ends in =0.
    std::string text = format("CreatePen(%d,%d,%06lX)", style, width, static_cast<unsigned long>(colour));
    HPEN pen = recording().refuses(text) ? nullptr : real.CreatePen(style, width, colour);
    if (pen) recording().liveObjects.insert(reinterpret_cast<UINT_PTR>(pen));
    recording().note(text, recording().fresh(pen, "pen"));
    return pen;
}

HGDIOBJ WINAPI watchSelectObject(HDC dc, HGDIOBJ object) {
    std::string text = "SelectObject(" + labelOf(dc) + "," + labelOf(object) + ")";
    HGDIOBJ displaced = recording().refuses(text) ? nullptr : real.SelectObject(dc, object);
    // The displaced object is only labelled, not counted as made, for this call did not create it.
    recording().note(text, labelOf(displaced));
    return displaced;
}

BOOL WINAPI watchDeleteObject(HGDIOBJ object) {
    recording().note("DeleteObject(" + labelOf(object) + ")");
    // A handle that is not in liveObjects, such as a stock object, counts as a foreign release,
    // yet the call still goes to the system.
    recording().release(recording().liveObjects, object);
    return real.DeleteObject(object);
}

HGDIOBJ WINAPI watchGetStockObject(int which) {
    HGDIOBJ object = real.GetStockObject(which);
    recording().note(format("GetStockObject(%d)", which), labelOf(object));
    return object;
}

BOOL WINAPI watchMoveToEx(HDC dc, int column, int row, LPPOINT old) {
    recording().note(format("MoveToEx(%s,%d,%d,%s)", labelOf(dc).c_str(), column, row, labelOf(old).c_str()));
    return real.MoveToEx(dc, column, row, old);
}

BOOL WINAPI watchLineTo(HDC dc, int column, int row) {
    recording().note(format("LineTo(%s,%d,%d)", labelOf(dc).c_str(), column, row));
    return real.LineTo(dc, column, row);
}

BOOL WINAPI watchRectangle(HDC dc, int left, int top, int right, int bottom) {
    recording().note(format("Rectangle(%s,%d,%d,%d,%d)", labelOf(dc).c_str(), left, top, right, bottom));
    return real.Rectangle(dc, left, top, right, bottom);
}

HBITMAP WINAPI watchCreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                   const BITMAPINFO* info, UINT usage) {
    std::string text = format("CreateDIBitmap(%s,%s,%lu,%s,%s,%u)", labelOf(dc).c_str(), labelOf(header).c_str(),
                              static_cast<unsigned long>(init), labelOf(bits).c_str(), labelOf(info).c_str(), usage);
    // Taken before the refusal test, so a refused call leaves its header too. If info is a live
    // block from watchHeapAlloc, its whole recorded size is copied, say 1064 bytes for a 40-byte
    // header and 256 colours of 4; for another address only the 40 bytes are read, as its extent
    // is unknown.
    if (recording().tracing) {
        auto size = recording().blockSizes.find(reinterpret_cast<UINT_PTR>(info));
        SIZE_T bytes = size != recording().blockSizes.end() ? size->second : sizeof(BITMAPINFOHEADER);
        const BYTE* from = reinterpret_cast<const BYTE*>(info);
        recording().lastHeader.assign(from, from + bytes);
    }
    HBITMAP bitmap = recording().refuses(text) ? nullptr : real.CreateDIBitmap(dc, header, init, bits, info, usage);
    if (bitmap) recording().liveObjects.insert(reinterpret_cast<UINT_PTR>(bitmap));
    recording().note(text, recording().fresh(bitmap, "bitmap"));
    return bitmap;
}

HDC WINAPI watchCreateCompatibleDC(HDC like) {
    std::string text = "CreateCompatibleDC(" + labelOf(like) + ")";
    HDC dc = recording().refuses(text) ? nullptr : real.CreateCompatibleDC(like);
    // Contexts have their own set, so one handed to DeleteObject instead of DeleteDC counts as a
    // foreign release and stays live.
    if (dc) recording().liveContexts.insert(reinterpret_cast<UINT_PTR>(dc));
    recording().note(text, recording().fresh(dc, "memdc"));
    return dc;
}

BOOL WINAPI watchDeleteDC(HDC dc) {
    recording().note("DeleteDC(" + labelOf(dc) + ")");
    recording().release(recording().liveContexts, dc);
    return real.DeleteDC(dc);
}

BOOL WINAPI watchBitBlt(HDC to, int left, int top, int width, int height, HDC from, int fromX, int fromY, DWORD rop) {
    recording().note(format("BitBlt(%s,%d,%d,%d,%d,%s,%d,%d,%lX)", labelOf(to).c_str(), left, top, width, height,
                            labelOf(from).c_str(), fromX, fromY, static_cast<unsigned long>(rop)));
    return real.BitBlt(to, left, top, width, height, from, fromX, fromY, rop);
}

HPALETTE WINAPI watchCreatePalette(const LOGPALETTE* block) {
    std::string text = "CreatePalette(" + labelOf(block) + ")";
    HPALETTE palette = recording().refuses(text) ? nullptr : real.CreatePalette(block);
    if (palette) recording().liveObjects.insert(reinterpret_cast<UINT_PTR>(palette));
    recording().note(text, recording().fresh(palette, "palette"));
    return palette;
}

HPALETTE WINAPI watchSelectPalette(HDC dc, HPALETTE palette, BOOL background) {
    std::string text = format("SelectPalette(%s,%s,%d)", labelOf(dc).c_str(), labelOf(palette).c_str(), background);
    HPALETTE displaced = recording().refuses(text) ? nullptr : real.SelectPalette(dc, palette, background);
    recording().note(text, labelOf(displaced));
    return displaced;
}

UINT WINAPI watchRealizePalette(HDC dc) {
    recording().note("RealizePalette(" + labelOf(dc) + ")");
    return real.RealizePalette(dc);
}

DWORD WINAPI watchGetSysColor(int index) {
    DWORD colour = real.GetSysColor(index);
    recording().note(format("GetSysColor(%d)", index), format("%06lX", static_cast<unsigned long>(colour)));
    return colour;
}

LPVOID WINAPI watchHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    std::string text = format("HeapAlloc(%s,%lu,%lu)", labelOf(heap).c_str(), static_cast<unsigned long>(flags),
                              static_cast<unsigned long>(bytes));
    LPVOID block = recording().refuses(text) ? nullptr : real.HeapAlloc(heap, flags, bytes);
    if (block) {
        recording().liveBlocks.insert(reinterpret_cast<UINT_PTR>(block));
        recording().blockSizes[reinterpret_cast<UINT_PTR>(block)] = bytes;
    }
    recording().note(text, recording().fresh(block, "block"));
    return block;
}

BOOL WINAPI watchHeapFree(HANDLE heap, DWORD flags, LPVOID block) {
    recording().note(format("HeapFree(%s,%lu,%s)", labelOf(heap).c_str(), static_cast<unsigned long>(flags),
                            labelOf(block).c_str()));
    recording().release(recording().liveBlocks, block);
    // Forgotten with the block, so that watchCreateDIBitmap does not apply the old size to
    // whatever lies there later. The label stays until fresh renames a reused address.
    recording().blockSizes.erase(reinterpret_cast<UINT_PTR>(block));
    return real.HeapFree(heap, flags, block);
}

}  // namespace

void startRecording(faults::Facility& facility, Recorder& calls) {
    // Set first, because a watch may run as soon as its service is redirected.
    recorder = &calls;
// ASSERT_TRUE returns from startRecording at the first service that cannot be redirected; the
// earlier ones stay redirected and recorder stays set for them.
#define GLIM_REDIRECT(function) \
    ASSERT_TRUE(facility.redirect(#function, watch##function, real.function)) << #function;
    GLIM_WATCHED_CALLS(GLIM_REDIRECT)
#undef GLIM_REDIRECT
}

void stopRecording() { recorder = nullptr; }
