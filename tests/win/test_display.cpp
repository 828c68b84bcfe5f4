// The display as a host meets it: the palette, palette update sessions and
// drawing, checked pixel by pixel in memory contexts of 8 and 32 bits per
// pixel, and through the library's own graphics and heap calls, which the
// tests redirect to watch their order, refuse them, and count what is made
// against what is released.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "faults.h"
#include "host.h"
#include "records.h"

namespace {

// ----------------------------------------------------------------------------
// The palette as its rule gives it, an entry's colour for each pixel value.

using Colours = std::array<COLORREF, 256>;

Colours ruleColours() {
    Colours colours;
    for (int index = 0; index < 256; ++index) colours[index] = ruleColour(index);
    return colours;
}

// ----------------------------------------------------------------------------
// The library's own calls, redirected.  Every call is written down with its
// arguments, handles named by where they came from: "pen1" is the first pen
// the library created, "hdc" the test's context, "h1" the first handle that
// nobody named before.  A call whose text starts with a refused prefix is
// answered with NULL instead of reaching the system.

std::string format(const char* pattern, ...) {
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

struct Recorder {
    bool tracing = true;
    std::vector<std::string> trace;
    std::vector<std::string> refused;
    std::vector<BYTE> lastHeader;  // the header block as CreateDIBitmap saw it

    // What the library made and has not yet released.
    std::set<UINT_PTR> liveObjects, liveContexts, liveBlocks;
    std::set<UINT_PTR> everMade;
    std::map<UINT_PTR, SIZE_T> blockSizes;
    long made = 0, released = 0, foreignReleases = 0;

    std::map<UINT_PTR, std::string> labels;
    std::map<std::string, int> counters;
    int unnamed = 0;

    void name(const void* handle, const std::string& label) { labels[reinterpret_cast<UINT_PTR>(handle)] = label; }

    std::string label(const void* handle) {
        auto value = reinterpret_cast<UINT_PTR>(handle);
        if (!value) return "0";
        auto found = labels.find(value);
        if (found != labels.end()) return found->second;
        if (!tracing) return "";
        return labels[value] = "h" + std::to_string(++unnamed);
    }

    // A new handle or block of the library's: named after its kind.
    std::string fresh(const void* handle, const char* kind) {
        auto value = reinterpret_cast<UINT_PTR>(handle);
        if (!value) return "0";
        everMade.insert(value);
        ++made;
        if (!tracing) return "";
        return labels[value] = kind + std::to_string(++counters[kind]);
    }

    bool refuses(const std::string& call) const {
        for (const std::string& prefix : refused)
            if (call.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }

    void release(std::set<UINT_PTR>& live, const void* handle) {
        if (live.erase(reinterpret_cast<UINT_PTR>(handle)))
            ++released;
        else
            ++foreignReleases;
    }

    void note(const std::string& call, const std::string& result = "") {
        if (tracing) trace.push_back(result.empty() ? call : call + "=" + result);
    }

    bool clean() const { return liveObjects.empty() && liveContexts.empty() && liveBlocks.empty() && foreignReleases == 0; }
};

Recorder* recorder;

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
#define GLIM_DECLARE_REAL(function) decltype(&::function) function;
    GLIM_WATCHED_CALLS(GLIM_DECLARE_REAL)
#undef GLIM_DECLARE_REAL
};
SystemCalls real;

Recorder& r() { return *recorder; }
std::string L(const void* handle) { return r().label(handle); }

HPEN WINAPI watchCreatePen(int style, int width, COLORREF colour) {
    std::string text = format("CreatePen(%d,%d,%06lX)", style, width, static_cast<unsigned long>(colour));
    HPEN pen = r().refuses(text) ? nullptr : real.CreatePen(style, width, colour);
    if (pen) r().liveObjects.insert(reinterpret_cast<UINT_PTR>(pen));
    r().note(text, r().fresh(pen, "pen"));
    return pen;
}

HGDIOBJ WINAPI watchSelectObject(HDC dc, HGDIOBJ object) {
    std::string text = "SelectObject(" + L(dc) + "," + L(object) + ")";
    HGDIOBJ displaced = r().refuses(text) ? nullptr : real.SelectObject(dc, object);
    r().note(text, L(displaced));
    return displaced;
}

BOOL WINAPI watchDeleteObject(HGDIOBJ object) {
    r().note("DeleteObject(" + L(object) + ")");
    r().release(r().liveObjects, object);
    return real.DeleteObject(object);
}

HGDIOBJ WINAPI watchGetStockObject(int which) {
    HGDIOBJ object = real.GetStockObject(which);
    r().note(format("GetStockObject(%d)", which), L(object));
    return object;
}

BOOL WINAPI watchMoveToEx(HDC dc, int x, int y, LPPOINT old) {
    r().note(format("MoveToEx(%s,%d,%d,%s)", L(dc).c_str(), x, y, L(old).c_str()));
    return real.MoveToEx(dc, x, y, old);
}

BOOL WINAPI watchLineTo(HDC dc, int x, int y) {
    r().note(format("LineTo(%s,%d,%d)", L(dc).c_str(), x, y));
    return real.LineTo(dc, x, y);
}

BOOL WINAPI watchRectangle(HDC dc, int left, int top, int right, int bottom) {
    r().note(format("Rectangle(%s,%d,%d,%d,%d)", L(dc).c_str(), left, top, right, bottom));
    return real.Rectangle(dc, left, top, right, bottom);
}

HBITMAP WINAPI watchCreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                   const BITMAPINFO* info, UINT usage) {
    std::string text = format("CreateDIBitmap(%s,%s,%lu,%s,%s,%u)", L(dc).c_str(), L(header).c_str(),
                              static_cast<unsigned long>(init), L(bits).c_str(), L(info).c_str(), usage);
    if (r().tracing) {
        auto size = r().blockSizes.find(reinterpret_cast<UINT_PTR>(info));
        SIZE_T bytes = size != r().blockSizes.end() ? size->second : sizeof(BITMAPINFOHEADER);
        const BYTE* from = reinterpret_cast<const BYTE*>(info);
        r().lastHeader.assign(from, from + bytes);
    }
    HBITMAP bitmap = r().refuses(text) ? nullptr : real.CreateDIBitmap(dc, header, init, bits, info, usage);
    if (bitmap) r().liveObjects.insert(reinterpret_cast<UINT_PTR>(bitmap));
    r().note(text, r().fresh(bitmap, "bitmap"));
    return bitmap;
}

HDC WINAPI watchCreateCompatibleDC(HDC like) {
    std::string text = "CreateCompatibleDC(" + L(like) + ")";
    HDC dc = r().refuses(text) ? nullptr : real.CreateCompatibleDC(like);
    if (dc) r().liveContexts.insert(reinterpret_cast<UINT_PTR>(dc));
    r().note(text, r().fresh(dc, "memdc"));
    return dc;
}

BOOL WINAPI watchDeleteDC(HDC dc) {
    r().note("DeleteDC(" + L(dc) + ")");
    r().release(r().liveContexts, dc);
    return real.DeleteDC(dc);
}

BOOL WINAPI watchBitBlt(HDC to, int x, int y, int width, int height, HDC from, int fromX, int fromY, DWORD rop) {
    r().note(format("BitBlt(%s,%d,%d,%d,%d,%s,%d,%d,%lX)", L(to).c_str(), x, y, width, height, L(from).c_str(), fromX,
                    fromY, static_cast<unsigned long>(rop)));
    return real.BitBlt(to, x, y, width, height, from, fromX, fromY, rop);
}

HPALETTE WINAPI watchCreatePalette(const LOGPALETTE* block) {
    std::string text = "CreatePalette(" + L(block) + ")";
    HPALETTE palette = r().refuses(text) ? nullptr : real.CreatePalette(block);
    if (palette) r().liveObjects.insert(reinterpret_cast<UINT_PTR>(palette));
    r().note(text, r().fresh(palette, "palette"));
    return palette;
}

HPALETTE WINAPI watchSelectPalette(HDC dc, HPALETTE palette, BOOL background) {
    std::string text = format("SelectPalette(%s,%s,%d)", L(dc).c_str(), L(palette).c_str(), background);
    HPALETTE displaced = r().refuses(text) ? nullptr : real.SelectPalette(dc, palette, background);
    r().note(text, L(displaced));
    return displaced;
}

UINT WINAPI watchRealizePalette(HDC dc) {
    r().note("RealizePalette(" + L(dc) + ")");
    return real.RealizePalette(dc);
}

DWORD WINAPI watchGetSysColor(int index) {
    DWORD colour = real.GetSysColor(index);
    r().note(format("GetSysColor(%d)", index), format("%06lX", static_cast<unsigned long>(colour)));
    return colour;
}

LPVOID WINAPI watchHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    std::string text = format("HeapAlloc(%s,%lu,%lu)", L(heap).c_str(), static_cast<unsigned long>(flags),
                              static_cast<unsigned long>(bytes));
    LPVOID block = r().refuses(text) ? nullptr : real.HeapAlloc(heap, flags, bytes);
    if (block) {
        r().liveBlocks.insert(reinterpret_cast<UINT_PTR>(block));
        r().blockSizes[reinterpret_cast<UINT_PTR>(block)] = bytes;
    }
    r().note(text, r().fresh(block, "block"));
    return block;
}

BOOL WINAPI watchHeapFree(HANDLE heap, DWORD flags, LPVOID block) {
    r().note(format("HeapFree(%s,%lu,%s)", L(heap).c_str(), static_cast<unsigned long>(flags), L(block).c_str()));
    r().release(r().liveBlocks, block);
    r().blockSizes.erase(reinterpret_cast<UINT_PTR>(block));
    return real.HeapFree(heap, flags, block);
}

// ----------------------------------------------------------------------------
// A memory context holding a top-down DIB section; the 8-bit one carries the
// thumbnail colours as its colour table, so that it stands for a palette
// device whose pixels read back as palette indices.  It holds a red pen and
// a green brush of the host's, so that what the library draws with its own
// objects is told apart from what the host's would draw.

struct DibDescription {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

HBITMAP createSection(int width, int height, WORD bits, void** pixels) {
    DibDescription d{};
    d.header.biSize = sizeof d.header;
    d.header.biWidth = width;
    d.header.biHeight = -height;
    d.header.biPlanes = 1;
    d.header.biBitCount = bits;
    d.header.biCompression = BI_RGB;
    if (bits == 8) {
        d.header.biClrUsed = 256;
        const std::array<BYTE, 768>& rule = paletteByRule();
        for (int index = 0; index < 256; ++index)
            d.colours[index] = {rule[3 * index + 2], rule[3 * index + 1], rule[3 * index], 0};
    }
    return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&d), DIB_RGB_COLORS, pixels, nullptr, 0);
}

const COLORREF kHostPenColour = RGB(255, 0, 0);
const COLORREF kHostBrushColour = RGB(0, 255, 0);

class Surface {
public:
    Surface(int width, int height, WORD bits)
        : width_(width), height_(height), bits_(bits), stride_(bits == 8 ? (width + 3) & ~3 : 4 * width),
          dc_(CreateCompatibleDC(nullptr)), section_(createSection(width, height, bits, &pixels_)),
          pen_(CreatePen(PS_SOLID, 1, kHostPenColour)), brush_(CreateSolidBrush(kHostBrushColour)) {
        oldBitmap_ = SelectObject(dc_, section_);
        oldPen_ = SelectObject(dc_, pen_);
        oldBrush_ = SelectObject(dc_, brush_);
    }
    ~Surface() {
        SelectObject(dc_, oldBrush_);
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldBitmap_);
        DeleteDC(dc_);
        DeleteObject(brush_);
        DeleteObject(pen_);
        DeleteObject(section_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool ready() const { return dc_ && section_ && pixels_ && oldBitmap_ && oldPen_ && oldBrush_; }
    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    WORD bits() const { return bits_; }

    DWORD at(int x, int y) const {
        GdiFlush();
        const BYTE* row = static_cast<const BYTE*>(pixels_) + y * stride_;
        if (bits_ == 8) return row[x];
        DWORD value;
        std::memcpy(&value, row + 4 * x, 4);
        return value & 0xFFFFFF;
    }

    void fill(DWORD value) {
        GdiFlush();
        for (int y = 0; y < height_; ++y) {
            BYTE* row = static_cast<BYTE*>(pixels_) + y * stride_;
            for (int x = 0; x < width_; ++x) {
                if (bits_ == 8)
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
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP one = createSection(1, 1, bits_, &bits);
        HGDIOBJ old = SelectObject(dc, one);
        SetPixelV(dc, 0, 0, colour);
        GdiFlush();
        DWORD value = 0;
        std::memcpy(&value, bits, bits_ / 8);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(one);
        return values_[colour] = value;
    }

    // Never a colour of the thumbnail palette, nor of frame, border or brush.
    DWORD background() const { return bits_ == 8 ? 0x6D : 0x010203; }

private:
    int width_, height_;
    WORD bits_;
    int stride_;
    HDC dc_;
    void* pixels_ = nullptr;
    HBITMAP section_;
    HPEN pen_;
    HBRUSH brush_;
    HGDIOBJ oldBitmap_, oldPen_, oldBrush_;
    mutable std::map<COLORREF, DWORD> values_;
};

const WORD kDepths[] = {8, 32};

// What a context holds; a call must leave it as it found it.
struct DcObjects {
    HGDIOBJ pen, brush, bitmap, palette;
    bool operator==(const DcObjects& o) const {
        return pen == o.pen && brush == o.brush && bitmap == o.bitmap && palette == o.palette;
    }
};

DcObjects objectsOf(HDC dc) {
    return {GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_BITMAP),
            GetCurrentObject(dc, OBJ_PAL)};
}

#define EXPECT_SAME_OBJECTS(dc, before)                         \
    do {                                                        \
        DcObjects now_ = objectsOf(dc);                         \
        EXPECT_EQ(now_.pen, (before).pen) << "pen";             \
        EXPECT_EQ(now_.brush, (before).brush) << "brush";       \
        EXPECT_EQ(now_.bitmap, (before).bitmap) << "bitmap";    \
        EXPECT_EQ(now_.palette, (before).palette) << "palette"; \
    } while (0)

POINT positionOf(HDC dc) {
    POINT p{-1, -1};
    GetCurrentPositionEx(dc, &p);
    return p;
}

// ----------------------------------------------------------------------------
// The picture a draw should leave, in the context's logical coordinates,
// built from the geometry alone.  Unset pixels keep the background.

constexpr COLORREF kUnpainted = 0xFFFFFFFF;

class Scene {
public:
    Scene(const Surface& s, int originX = 0, int originY = 0)
        : width_(s.width()), height_(s.height()), originX_(originX), originY_(originY),
          pixels_(static_cast<std::size_t>(width_) * height_, kUnpainted) {}

    void put(long long x, long long y, COLORREF colour) {
        long long dx = x - originX_, dy = y - originY_;
        if (dx >= 0 && dy >= 0 && dx < width_ && dy < height_) pixels_[dy * width_ + dx] = colour;
    }

    void frame(long long left, long long top, COLORREF shadow, COLORREF highlight) {
        for (long long x = left - 7; x <= left + 104; ++x) put(x, top - 8, shadow);
        for (long long y = top - 8; y <= top + 103; ++y) put(left - 8, y, shadow);
        for (long long x = left - 8; x <= left + 103; ++x) put(x, top + 104, highlight);
        for (long long y = top - 7; y <= top + 104; ++y) put(left + 104, y, highlight);
    }

    void border(long long left, long long top, COLORREF inside) {
        for (long long x = left - 1; x <= left + 96; ++x) {
            put(x, top - 1, RGB(0, 0, 0));
            put(x, top + 96, RGB(0, 0, 0));
        }
        for (long long y = top - 1; y <= top + 96; ++y) {
            put(left - 1, y, RGB(0, 0, 0));
            put(left + 96, y, RGB(0, 0, 0));
        }
        for (long long y = top; y < top + 96; ++y)
            for (long long x = left; x < left + 96; ++x) put(x, y, inside);
    }

    // Byte 96 r + c lands at column c, row 95 - r: bottom row first.
    void image(long long left, long long top, const THUMBNAIL& t, const Colours& colours) {
        for (int row = 0; row < 96; ++row)
            for (int column = 0; column < 96; ++column)
                put(left + column, top + 95 - row, colours[t.bitmap[96 * row + column]]);
    }

    // The whole of a framed draw that went through.
    void framedDraw(long long left, long long top, const THUMBNAIL& t, const Colours& colours) {
        frame(left, top, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        border(left, top, kHostBrushColour);
        image(left, top, t, colours);
    }

    // Every pixel of the surface against the scene: the first few
    // differences by position, and how many there are.
    void check(const Surface& s) const {
        int wrong = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                COLORREF colour = pixels_[y * width_ + x];
                DWORD expected = colour == kUnpainted ? s.background() : s.valueOf(colour);
                DWORD actual = s.at(x, y);
                if (actual == expected) continue;
                if (++wrong <= 8)
                    ADD_FAILURE() << "pixel at logical (" << x + originX_ << ", " << y + originY_ << "): " << std::hex
                                  << actual << " instead of " << expected
                                  << (colour == kUnpainted ? " (unpainted)" : "");
            }
        EXPECT_EQ(wrong, 0) << "pixels that differ on the " << s.bits() << "-bit surface";
    }

private:
    int width_, height_;
    long long originX_, originY_;
    std::vector<COLORREF> pixels_;
};

// Every value at many places, none of its rows like another, and
// bottom-left and top-right corners of their own.
THUMBNAIL patternRecord() {
    THUMBNAIL t{};
    std::memcpy(t.id, "GLIM", 4);
    t.version = GLIM_VERSION;
    for (int i = 0; i < 9216; ++i) t.bitmap[i] = static_cast<BYTE>(i * 37 + (i / 96) * 11);
    t.bitmap[0] = 0xE0;
    t.bitmap[9215] = 0x03;
    return t;
}

// ----------------------------------------------------------------------------
// The fixture: every watched call of the library redirected for the test's
// length, and nothing that the library made may outlive the test.

class Display : public ::testing::Test {
protected:
    void SetUp() override {
        recorder = &calls;
        HMODULE module = sharedLibrary().module();
        ASSERT_NE(module, nullptr);
        facility = std::make_unique<faults::Facility>(module);
#define GLIM_REDIRECT(function)                                                   \
    real.function = reinterpret_cast<decltype(real.function)>(                    \
        facility->redirect(#function, reinterpret_cast<void*>(watch##function))); \
    ASSERT_NE(real.function, nullptr) << #function;
        GLIM_WATCHED_CALLS(GLIM_REDIRECT)
#undef GLIM_REDIRECT
        relabel();
    }
    void TearDown() override {
        facility.reset();
        EXPECT_TRUE(calls.liveObjects.empty()) << calls.liveObjects.size() << " graphics objects left";
        EXPECT_TRUE(calls.liveContexts.empty()) << calls.liveContexts.size() << " memory contexts left";
        EXPECT_TRUE(calls.liveBlocks.empty()) << calls.liveBlocks.size() << " heap blocks left";
        EXPECT_EQ(calls.foreignReleases, 0) << "released something the library did not make";
        recorder = nullptr;
    }

    // Starts the names afresh, as if nothing had been made yet.
    void relabel() {
        calls.labels.clear();
        calls.counters.clear();
        calls.unnamed = 0;
        calls.name(GetProcessHeap(), "heap");
        calls.name(GetStockObject(BLACK_PEN), "blackpen");
    }

    // Names a surface's context and what it holds, for the trace.
    void watch(const Surface& s, const char* name = "hdc") {
        std::string n = name;
        calls.name(s.dc(), n);
        DcObjects o = objectsOf(s.dc());
        calls.name(o.pen, n + ".pen");
        calls.name(o.palette, n + ".palette");
        calls.name(o.bitmap, n + ".bitmap");
    }

    std::vector<std::string> takeTrace() {
        std::vector<std::string> t;
        t.swap(calls.trace);
        return t;
    }

    Recorder calls;
    std::unique_ptr<faults::Facility> facility;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}

::testing::AssertionResult sameCalls(const std::vector<std::string>& made, const std::vector<std::string>& expected) {
    if (made == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "calls made:\n" << joined(made) << "calls expected:\n" << joined(expected);
}

#define EXPECT_TRACE(made, expected) EXPECT_TRUE(sameCalls(made, expected))

std::string hex(COLORREF colour) { return format("%06lX", static_cast<unsigned long>(colour)); }

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The frame's calls at (left, top), with every step's pen put back and deleted.
std::vector<std::string> frameCalls(int left, int top) {
    std::string shadow = hex(GetSysColor(COLOR_BTNSHADOW)), highlight = hex(GetSysColor(COLOR_BTNHIGHLIGHT));
    return {
        "GetSysColor(16)=" + shadow,
        "CreatePen(0,1," + shadow + ")=pen1",
        "SelectObject(hdc,pen1)=hdc.pen",
        format("MoveToEx(hdc,%d,%d,0)", left + 104, top - 8),
        format("LineTo(hdc,%d,%d)", left - 8, top - 8),
        format("LineTo(hdc,%d,%d)", left - 8, top + 104),
        "SelectObject(hdc,hdc.pen)=pen1",
        "DeleteObject(pen1)",
        "GetSysColor(20)=" + highlight,
        "CreatePen(0,1," + highlight + ")=pen2",
        "SelectObject(hdc,pen2)=hdc.pen",
        format("LineTo(hdc,%d,%d)", left + 104, top + 104),
        format("LineTo(hdc,%d,%d)", left + 104, top - 8),
        "SelectObject(hdc,hdc.pen)=pen2",
        "DeleteObject(pen2)",
        "GetStockObject(7)=blackpen",
        "SelectObject(hdc,blackpen)=hdc.pen",
        format("Rectangle(hdc,%d,%d,%d,%d)", left - 1, top - 1, left + 97, top + 97),
        "SelectObject(hdc,hdc.pen)=blackpen",
    };
}

std::vector<std::string> imageCalls(int left, int top) {
    return {
        "HeapAlloc(heap,8,1064)=block1",
        "CreateDIBitmap(hdc,block1,4,pixels,block1,1)=bitmap1",
        "CreateCompatibleDC(hdc)=memdc1",
        "SelectObject(memdc1,bitmap1)=h1",
        format("BitBlt(hdc,%d,%d,96,96,memdc1,0,0,CC0020)", left, top),
        "SelectObject(memdc1,h1)=bitmap1",
        "DeleteDC(memdc1)",
        "DeleteObject(bitmap1)",
        "HeapFree(heap,0,block1)",
    };
}

// ----------------------------------------------------------------------------
// The palette.

TEST(Palette, CopyFollowsTheColourCubeByteForByte) {
    BYTE copy[800];
    std::memset(copy, 0xA5, sizeof copy);
    sharedLibrary()->GLIMGetPalette(copy);
    EXPECT_EQ(std::memcmp(copy, paletteByRule().data(), 768), 0);
    for (int i = 768; i < 800; ++i) EXPECT_EQ(copy[i], 0xA5) << "byte " << i << " lies beyond the table";

    struct Entry {
        int index;
        BYTE red, green, blue;
    } entries[] = {
        {0, 0, 0, 0},    {1, 0, 0, 85},     {3, 0, 0, 255},    {28, 0, 255, 0},   {32, 36, 0, 0},
        {73, 73, 73, 85}, {146, 146, 146, 170}, {224, 255, 0, 0}, {255, 255, 255, 255},
        {0x40, 73, 0, 0}, {0x80, 146, 0, 0},   {0xC0, 219, 0, 0},  // rounded, not truncated
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(copy[3 * e.index], e.red);
        EXPECT_EQ(copy[3 * e.index + 1], e.green);
        EXPECT_EQ(copy[3 * e.index + 2], e.blue);
    }
}

TEST(Palette, EveryCallReturnsTheLibrarysOwnTable) {
    const BYTE* table = sharedLibrary()->GLIMGetPalette(nullptr);
    ASSERT_NE(table, nullptr);
    BYTE copy[768];
    EXPECT_EQ(sharedLibrary()->GLIMGetPalette(copy), table);
    EXPECT_EQ(sharedLibrary()->GLIMGetPalette(nullptr), table);
    EXPECT_NE(static_cast<const void*>(table), static_cast<const void*>(copy));
    EXPECT_EQ(std::memcmp(table, paletteByRule().data(), 768), 0);

    // Inside the module's image: its own data, not a copy made for the caller.
    auto base = reinterpret_cast<const BYTE*>(sharedLibrary().module());
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    EXPECT_GE(table, base);
    EXPECT_LE(table + 768, base + nt->OptionalHeader.SizeOfImage);
}

// ----------------------------------------------------------------------------
// Sessions.

using Sessions = Display;

// Leftovers of every kind a record may carry into a start.
GLIMUPDATE leftovers() {
    GLIMUPDATE u;
    std::memset(&u, 0xA5, sizeof u);
    return u;
}

TEST_F(Sessions, StartSelectsAndRealisesTheThumbnailPalette) {
    Surface s(4, 4, 8);
    ASSERT_TRUE(s.ready());
    watch(s);
    DcObjects before = objectsOf(s.dc());
    GLIMUPDATE u = leftovers();
    EXPECT_EQ(sharedLibrary()->GLIMStartUpdate(s.dc(), &u), 1);
    EXPECT_TRACE(takeTrace(), (std::vector<std::string>{
                                  "HeapAlloc(heap,8,1032)=block1",
                                  "CreatePalette(block1)=palette1",
                                  "SelectPalette(hdc,palette1,0)=hdc.palette",
                                  "RealizePalette(hdc)",
                              }));
    EXPECT_EQ(u.hdc, s.dc());
    ASSERT_NE(u.hPal, nullptr);
    ASSERT_NE(u.pLogPal, nullptr);
    EXPECT_EQ(u.oldPal, before.palette);
    EXPECT_EQ(GetCurrentObject(s.dc(), OBJ_PAL), u.hPal);
    EXPECT_EQ(GetObjectType(u.hPal), static_cast<DWORD>(OBJ_PAL));

    // The block: version, count, the table with every flag zero, and its
    // last 4 bytes untouched.
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, u.pLogPal), 1032u);
    const BYTE* block = reinterpret_cast<const BYTE*>(u.pLogPal);
    EXPECT_EQ(u.pLogPal->palVersion, 0x300);
    EXPECT_EQ(u.pLogPal->palNumEntries, 256);
    const std::array<BYTE, 768>& rule = paletteByRule();
    for (int i = 0; i < 256; ++i) {
        const BYTE* entry = block + 4 + 4 * i;
        ASSERT_TRUE(entry[0] == rule[3 * i] && entry[1] == rule[3 * i + 1] && entry[2] == rule[3 * i + 2] &&
                    entry[3] == 0)
            << "entry " << i;
    }
    for (int i = 1028; i < 1032; ++i) EXPECT_EQ(block[i], 0) << "byte " << i;

    PALETTEENTRY entries[257] = {};
    EXPECT_EQ(GetPaletteEntries(u.hPal, 0, 257, entries), 256u);
    EXPECT_EQ(std::memcmp(entries, block + 4, 1024), 0);

    EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(s.dc(), &u), 1);
    takeTrace();
}

TEST_F(Sessions, EndSelectsThePreviousPaletteBackAndReleasesBoth) {
    Surface s(4, 4, 32);
    ASSERT_TRUE(s.ready());
    watch(s);
    DcObjects before = objectsOf(s.dc());
    GLIMUPDATE u;
    sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
    HPALETTE made = u.hPal;
    takeTrace();
    EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(s.dc(), &u), 1);
    EXPECT_TRACE(takeTrace(), (std::vector<std::string>{
                                  "SelectPalette(hdc,hdc.palette,0)=palette1",
                                  "DeleteObject(palette1)",
                                  "HeapFree(heap,0,block1)",
                              }));
    EXPECT_SAME_OBJECTS(s.dc(), before);
    EXPECT_EQ(GetObjectType(made), 0u) << "the session's palette is gone";
    GLIMUPDATE zero{};
    EXPECT_EQ(std::memcmp(&u, &zero, sizeof u), 0);
}

// Each start from leftovers, with one of the system's calls refused: the
// state the record is left in, and what the end then releases.
TEST_F(Sessions, EveryFailureRowLeavesItsStateAndEndsClean) {
    struct Row {
        const char* refused;
        bool hasPalette, selected, hasBlock;
        std::vector<std::string> start, end;
    } rows[] = {
        {"", true, true, true,
         {"HeapAlloc(heap,8,1032)=block1", "CreatePalette(block1)=palette1",
          "SelectPalette(hdc,palette1,0)=hdc.palette", "RealizePalette(hdc)"},
         {"SelectPalette(hdc,hdc.palette,0)=palette1", "DeleteObject(palette1)", "HeapFree(heap,0,block1)"}},
        // No block: nothing is created, selected or realised, and the end
        // has nothing to release.
        {"HeapAlloc(", false, false, false, {"HeapAlloc(heap,8,1032)=0"}, {}},
        // No palette: the context's own palette is realised all the same.
        {"CreatePalette(", false, false, true,
         {"HeapAlloc(heap,8,1032)=block1", "CreatePalette(block1)=0", "RealizePalette(hdc)"},
         {"HeapFree(heap,0,block1)"}},
        // Not selected: nothing to select back, but the palette is deleted.
        {"SelectPalette(", true, false, true,
         {"HeapAlloc(heap,8,1032)=block1", "CreatePalette(block1)=palette1", "SelectPalette(hdc,palette1,0)=0",
          "RealizePalette(hdc)"},
         {"DeleteObject(palette1)", "HeapFree(heap,0,block1)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("refused: ") + row.refused);
        Surface s(4, 4, 8);
        ASSERT_TRUE(s.ready());
        relabel();
        watch(s);
        calls.refused = {row.refused};
        if (!*row.refused) calls.refused.clear();
        DcObjects before = objectsOf(s.dc());

        GLIMUPDATE u = leftovers();
        EXPECT_EQ(sharedLibrary()->GLIMStartUpdate(s.dc(), &u), 1);
        EXPECT_TRACE(takeTrace(), row.start);
        EXPECT_EQ(u.hdc, s.dc());
        EXPECT_EQ(u.hPal != nullptr, row.hasPalette);
        EXPECT_EQ(u.oldPal != nullptr, row.selected);
        EXPECT_EQ(u.pLogPal != nullptr, row.hasBlock);
        if (row.selected) {
            EXPECT_EQ(u.oldPal, before.palette);
        }
        EXPECT_EQ(GetCurrentObject(s.dc(), OBJ_PAL), row.selected ? static_cast<HGDIOBJ>(u.hPal) : before.palette);

        calls.refused.clear();
        EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(s.dc(), &u), 1);
        EXPECT_TRACE(takeTrace(), row.end);
        GLIMUPDATE zero{};
        EXPECT_EQ(std::memcmp(&u, &zero, sizeof u), 0);
        EXPECT_SAME_OBJECTS(s.dc(), before);
        EXPECT_TRUE(calls.clean());
    }
}

TEST_F(Sessions, EndOnAClearedRecordOnlyClearsItAgain) {
    Surface s(4, 4, 8);
    ASSERT_TRUE(s.ready());
    watch(s);
    DcObjects before = objectsOf(s.dc());
    GLIMUPDATE u{};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(s.dc(), &u), 1);
        EXPECT_TRACE(takeTrace(), std::vector<std::string>{});
        GLIMUPDATE zero{};
        EXPECT_EQ(std::memcmp(&u, &zero, sizeof u), 0);
    }
    // And the same right after a real end.
    sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
    sharedLibrary()->GLIMEndUpdate(s.dc(), &u);
    takeTrace();
    EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(s.dc(), &u), 1);
    EXPECT_TRACE(takeTrace(), std::vector<std::string>{});
    EXPECT_SAME_OBJECTS(s.dc(), before);
}

// The previous palette goes back into the record's context; the context
// named by the argument is not touched, whatever it is.
TEST_F(Sessions, EndUsesTheRecordsContextNotTheArgument) {
    Surface s(4, 4, 8), other(4, 4, 8);
    ASSERT_TRUE(s.ready() && other.ready());
    LOGPALETTE hostBlock{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE hostPalette = CreatePalette(&hostBlock);
    HPALETTE otherPrevious = SelectPalette(other.dc(), hostPalette, FALSE);
    watch(s);
    watch(other, "other");
    DcObjects before = objectsOf(s.dc()), otherBefore = objectsOf(other.dc());

    for (HDC argument : {other.dc(), static_cast<HDC>(nullptr)}) {
        SCOPED_TRACE(argument ? "another context" : "NULL");
        GLIMUPDATE u;
        sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
        takeTrace();
        EXPECT_EQ(sharedLibrary()->GLIMEndUpdate(argument, &u), 1);
        EXPECT_TRACE(takeTrace(), (std::vector<std::string>{
                                      "SelectPalette(hdc,hdc.palette,0)=palette1",
                                      "DeleteObject(palette1)",
                                      "HeapFree(heap,0,block1)",
                                  }));
        EXPECT_SAME_OBJECTS(s.dc(), before);
        EXPECT_SAME_OBJECTS(other.dc(), otherBefore);
        calls.counters.clear();
    }
    SelectPalette(other.dc(), otherPrevious, FALSE);
    DeleteObject(hostPalette);
}

// ----------------------------------------------------------------------------
// Drawing, pixel by pixel.

using Drawing = Display;

// The whole image inside a session, on both depths, and nothing around it.
TEST_F(Drawing, EveryPixelOfTheImageInsideASession) {
    THUMBNAIL t = patternRecord();
    for (WORD bits : kDepths) {
        SCOPED_TRACE(bits);
        Surface s(110, 104, bits);
        ASSERT_TRUE(s.ready());
        s.fill(s.background());
        MoveToEx(s.dc(), 3, 5, nullptr);
        DcObjects before = objectsOf(s.dc());
        GLIMUPDATE u;
        sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
        ASSERT_NE(u.hPal, nullptr);
        DcObjects inSession = objectsOf(s.dc());

        EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, 7, 4, 0), 1);
        EXPECT_SAME_OBJECTS(s.dc(), inSession);
        Scene scene(s);
        scene.image(7, 4, t, ruleColours());
        scene.check(s);
        // Byte 0 at the bottom-left, byte 9215 at the top-right.
        EXPECT_EQ(s.at(7, 99), s.valueOf(RGB(255, 0, 0)));
        EXPECT_EQ(s.at(102, 4), s.valueOf(RGB(0, 0, 255)));
        EXPECT_EQ(positionOf(s.dc()).x, 3);
        EXPECT_EQ(positionOf(s.dc()).y, 5);

        sharedLibrary()->GLIMEndUpdate(s.dc(), &u);
        EXPECT_SAME_OBJECTS(s.dc(), before);
    }
}

TEST_F(Drawing, UniformRecordsDrawUniformSquares) {
    struct Case {
        BYTE value;
        COLORREF colour;
    } cases[] = {{0, RGB(0, 0, 0)}, {255, RGB(255, 255, 255)}, {146, RGB(146, 146, 170)}};
    for (WORD bits : kDepths) {
        Surface s(96, 96, bits);
        ASSERT_TRUE(s.ready());
        GLIMUPDATE u;
        sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, value " << int(c.value));
            THUMBNAIL t{};
            std::memset(t.bitmap, c.value, sizeof t.bitmap);
            s.fill(s.background());
            EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, 0, 0, 0), 1);
            int wrong = 0;
            for (int y = 0; y < 96; ++y)
                for (int x = 0; x < 96; ++x) wrong += s.at(x, y) != s.valueOf(c.colour);
            EXPECT_EQ(wrong, 0);
        }
        sharedLibrary()->GLIMEndUpdate(s.dc(), &u);
    }
}

// Framed draws point by point: both shadow and both highlight lines with
// their corners, the border, the inside covered exactly by the image, the
// gaps of 6 and 7 left alone, and the position left at (L+104, T-8).  The
// window origin moves the far positions into view: at 65535 the frame
// reaches 104 beyond it, which 16-bit arithmetic would wrap to the left edge.
TEST_F(Drawing, FramedDrawPointByPoint) {
    struct Case {
        WORD left, top;
        int originX, originY;
    } cases[] = {
        {20, 24, 0, 0},
        {8, 8, 0, 0},                // the frame touches the context's edges
        {0, 0, 0, 0},                // frame and border clipped away on two sides
        {65535, 65535, 65515, 65515},
        {65535, 30, 65500, 0},
        {30, 65535, 0, 65520},
    };
    THUMBNAIL t = patternRecord();
    for (WORD bits : kDepths)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits at (" << c.left << ", " << c.top << ")");
            Surface s(150, 140, bits);
            ASSERT_TRUE(s.ready());
            s.fill(s.background());
            POINT oldOrigin;
            SetWindowOrgEx(s.dc(), c.originX, c.originY, &oldOrigin);
            GLIMUPDATE u;
            sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
            DcObjects inSession = objectsOf(s.dc());

            EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, c.left, c.top, GLIM_FRAME), 1);
            EXPECT_SAME_OBJECTS(s.dc(), inSession);
            POINT at = positionOf(s.dc());
            EXPECT_EQ(at.x, c.left + 104);
            EXPECT_EQ(at.y, c.top - 8);
            Scene scene(s, c.originX, c.originY);
            scene.framedDraw(c.left, c.top, t, ruleColours());
            scene.check(s);

            sharedLibrary()->GLIMEndUpdate(s.dc(), &u);
            SetWindowOrgEx(s.dc(), oldOrigin.x, oldOrigin.y, nullptr);
        }
}

// Only bit 0 asks for the frame; without it the position stays put.
TEST_F(Drawing, FlagsChooseTheFrameByBitZeroAlone) {
    const WORD flags[] = {0, 1, 2, 3, 0xFFFE, 0xFFFF};
    THUMBNAIL t = patternRecord();
    Surface s(140, 140, 32);
    ASSERT_TRUE(s.ready());
    GLIMUPDATE u;
    sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
    for (WORD f : flags) {
        SCOPED_TRACE(f);
        s.fill(s.background());
        MoveToEx(s.dc(), 1, 2, nullptr);
        EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, 12, 14, f), 1);
        Scene scene(s);
        bool framed = f & 1;
        if (framed)
            scene.framedDraw(12, 14, t, ruleColours());
        else
            scene.image(12, 14, t, ruleColours());
        scene.check(s);
        POINT at = positionOf(s.dc());
        EXPECT_EQ(at.x, framed ? 116 : 1);
        EXPECT_EQ(at.y, framed ? 6 : 2);
    }
    sharedLibrary()->GLIMEndUpdate(s.dc(), &u);
}

// Each of left, top and flags counts by the low half of its slot only.
TEST_F(Drawing, OnlyTheLowHalfOfEachArgumentSlotCounts) {
    using WideDraw = int(WINAPI*)(HDC, LPTHUMBNAIL, DWORD, DWORD, DWORD);
    auto draw = reinterpret_cast<WideDraw>(reinterpret_cast<void*>(sharedLibrary()->GLIMDrawThumbnail));
    THUMBNAIL t = patternRecord();
    struct Case {
        DWORD left, top, flags;
        bool framed;
    } cases[] = {
        {0xABCD0000u | 12, 0x00010000u | 14, 0x00010000u, false},
        {0xFFFF0000u | 12, 0x80000000u | 14, 0xFFFE0001u, true},
    };
    Surface s(140, 140, 32);
    ASSERT_TRUE(s.ready());
    GLIMUPDATE u;
    sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        s.fill(s.background());
        EXPECT_EQ(draw(s.dc(), &t, c.left, c.top, c.flags), 1);
        Scene scene(s);
        if (c.framed)
            scene.framedDraw(12, 14, t, ruleColours());
        else
            scene.image(12, 14, t, ruleColours());
        scene.check(s);
    }
    sharedLibrary()->GLIMEndUpdate(s.dc(), &u);
}

// Without a session the colours come from whatever palette the context
// holds, and the call returns 1 all the same.
TEST_F(Drawing, OutsideASessionTheContextsPaletteColoursThePixels) {
    THUMBNAIL t = patternRecord();
    Colours same = ruleColours(), reversed;
    for (int v = 0; v < 256; ++v) reversed[v] = same[255 - v];
    struct Case {
        const char* name;
        const Colours* colours;  // NULL: the context's default palette
    } cases[] = {{"the same colours", &same}, {"the colours reversed", &reversed}, {"the default palette", nullptr}};
    for (WORD bits : kDepths)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << c.name);
            Surface s(96, 96, bits);
            ASSERT_TRUE(s.ready());
            s.fill(s.background());
            HPALETTE host = nullptr, previous = nullptr;
            if (c.colours) {
                std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
                auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
                lp->palVersion = 0x300;
                lp->palNumEntries = 256;
                for (int v = 0; v < 256; ++v)
                    lp->palPalEntry[v] = {GetRValue((*c.colours)[v]), GetGValue((*c.colours)[v]),
                                          GetBValue((*c.colours)[v]), 0};
                host = CreatePalette(lp);
                previous = SelectPalette(s.dc(), host, FALSE);
                RealizePalette(s.dc());
            }
            DcObjects before = objectsOf(s.dc());
            EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, 0, 0, 0), 1);
            EXPECT_SAME_OBJECTS(s.dc(), before);
            if (c.colours) {
                Scene scene(s);
                scene.image(0, 0, t, *c.colours);
                scene.check(s);
                SelectPalette(s.dc(), previous, FALSE);
                DeleteObject(host);
            }
        }
}

// Only the pixels are read: any identifier and version draw the same, and
// the record comes back unchanged.
TEST_F(Drawing, RecordIsOnlyReadAndItsIdentifierIgnored) {
    THUMBNAIL t = patternRecord();
    std::memcpy(t.id, "XY\0Z", 4);
    t.version = 0x7777;
    std::memset(t.comments, 'c', sizeof t.comments);
    std::memset(t.keywords, 'k', sizeof t.keywords);
    THUMBNAIL copy = t;
    Surface s(96, 96, 8);
    ASSERT_TRUE(s.ready());
    GLIMUPDATE u;
    sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
    EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, 0, 0, 0), 1);
    sharedLibrary()->GLIMEndUpdate(s.dc(), &u);
    Scene scene(s);
    scene.image(0, 0, t, ruleColours());
    scene.check(s);
    EXPECT_EQ(std::memcmp(&t, &copy, sizeof t), 0);
}

// ----------------------------------------------------------------------------
// Drawing, call by call.

TEST_F(Drawing, FramedDrawMakesSelectsAndReleasesInOrder) {
    THUMBNAIL t = patternRecord();
    Surface s(140, 140, 8);
    ASSERT_TRUE(s.ready());
    watch(s);
    calls.name(t.bitmap, "pixels");
    DcObjects before = objectsOf(s.dc());
    EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, 10, 9, GLIM_FRAME), 1);
    EXPECT_TRACE(takeTrace(), frameCalls(10, 9) + imageCalls(10, 9));
    EXPECT_SAME_OBJECTS(s.dc(), before);
}

TEST_F(Drawing, UnframedDrawMakesOnlyTheImage) {
    THUMBNAIL t = patternRecord();
    Surface s(140, 140, 32);
    ASSERT_TRUE(s.ready());
    watch(s);
    calls.name(t.bitmap, "pixels");
    for (WORD flags : {0, 2}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, 33, 44, flags), 1);
        EXPECT_TRACE(takeTrace(), imageCalls(33, 44));
        relabel();
        calls.name(t.bitmap, "pixels");
        watch(s);
    }
}

// The header block: a positive height for bottom-up rows, 256 colours used
// and an identity table of 16-bit palette indices, the rest zero.
TEST_F(Drawing, HeaderBlockDescribesTheImageInPaletteIndices) {
    THUMBNAIL t = patternRecord();
    Surface s(96, 96, 32);
    ASSERT_TRUE(s.ready());
    sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, 0, 0, 0);
    ASSERT_EQ(calls.lastHeader.size(), 1064u);
    BITMAPINFOHEADER h;
    std::memcpy(&h, calls.lastHeader.data(), sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 96);
    EXPECT_EQ(h.biHeight, 96);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(h.biSizeImage, 9216u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(h.biClrImportant, 0u);
    for (int i = 0; i < 256; ++i) {
        WORD index;
        std::memcpy(&index, calls.lastHeader.data() + 40 + 2 * i, 2);
        ASSERT_EQ(index, i) << "table entry " << i;
    }
    for (std::size_t i = 552; i < 1064; ++i) ASSERT_EQ(calls.lastHeader[i], 0) << "byte " << i;
}

// Each of steps 2 to 5 refused in turn: 0, what was made so far released in
// order, and the frame already drawn with the host's brush inside.
TEST_F(Drawing, EachRefusedStepReportsZeroAndReleasesWhatItMade) {
    struct Row {
        const char* refused;
        std::vector<std::string> calls;
    } rows[] = {
        {"HeapAlloc(", {"HeapAlloc(heap,8,1064)=0"}},
        {"CreateDIBitmap(",
         {"HeapAlloc(heap,8,1064)=block1", "CreateDIBitmap(hdc,block1,4,pixels,block1,1)=0", "HeapFree(heap,0,block1)"}},
        {"CreateCompatibleDC(",
         {"HeapAlloc(heap,8,1064)=block1", "CreateDIBitmap(hdc,block1,4,pixels,block1,1)=bitmap1",
          "CreateCompatibleDC(hdc)=0", "DeleteObject(bitmap1)", "HeapFree(heap,0,block1)"}},
        {"SelectObject(memdc1,",
         {"HeapAlloc(heap,8,1064)=block1", "CreateDIBitmap(hdc,block1,4,pixels,block1,1)=bitmap1",
          "CreateCompatibleDC(hdc)=memdc1", "SelectObject(memdc1,bitmap1)=0", "DeleteDC(memdc1)",
          "DeleteObject(bitmap1)", "HeapFree(heap,0,block1)"}},
    };
    THUMBNAIL t = patternRecord();
    for (WORD bits : kDepths)
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << bits << " bits, refused " << row.refused);
            Surface s(140, 140, bits);
            ASSERT_TRUE(s.ready());
            s.fill(s.background());
            GLIMUPDATE u;
            sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
            DcObjects inSession = objectsOf(s.dc());
            takeTrace();
            relabel();
            calls.name(t.bitmap, "pixels");
            watch(s);
            calls.refused = {row.refused};

            EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, 15, 16, GLIM_FRAME), 0);
            EXPECT_TRACE(takeTrace(), frameCalls(15, 16) + row.calls);
            EXPECT_SAME_OBJECTS(s.dc(), inSession);
            Scene scene(s);
            scene.frame(15, 16, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            scene.border(15, 16, kHostBrushColour);
            scene.check(s);

            calls.refused.clear();
            sharedLibrary()->GLIMEndUpdate(s.dc(), &u);
            EXPECT_TRUE(calls.clean());
        }
}

// A pen that cannot be made or selected does not change the result: the
// lines then come in the host's pen, and whatever was made is deleted.
TEST_F(Drawing, RefusedFramePensLeaveTheResultAlone) {
    const char* refusals[] = {"CreatePen(", "SelectObject(hdc,pen"};
    THUMBNAIL t = patternRecord();
    for (const char* refused : refusals) {
        SCOPED_TRACE(refused);
        Surface s(140, 140, 32);
        ASSERT_TRUE(s.ready());
        s.fill(s.background());
        calls.counters.clear();
        watch(s);
        calls.refused = {refused};
        GLIMUPDATE u;
        sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
        DcObjects inSession = objectsOf(s.dc());

        EXPECT_EQ(sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, 15, 16, GLIM_FRAME), 1);
        EXPECT_SAME_OBJECTS(s.dc(), inSession);
        Scene scene(s);
        scene.frame(15, 16, kHostPenColour, kHostPenColour);
        scene.border(15, 16, kHostBrushColour);
        scene.image(15, 16, t, ruleColours());
        scene.check(s);
        POINT at = positionOf(s.dc());
        EXPECT_EQ(at.x, 119);
        EXPECT_EQ(at.y, 8);

        calls.refused.clear();
        sharedLibrary()->GLIMEndUpdate(s.dc(), &u);
        EXPECT_TRUE(calls.clean());
        takeTrace();
    }
}

// ----------------------------------------------------------------------------
// Nothing outlives its call or its session.

using Leaks = Display;

void expectAllGone(const Recorder& calls) {
    EXPECT_EQ(calls.made, calls.released);
    EXPECT_TRUE(calls.clean());
    int alive = 0;
    for (UINT_PTR handle : calls.everMade)
        if (!calls.blockSizes.count(handle) && GetObjectType(reinterpret_cast<HGDIOBJ>(handle)) != 0) ++alive;
    EXPECT_EQ(alive, 0) << "handles the library made that still exist";
}

TEST_F(Leaks, TenThousandFramedDrawsInASession) {
    THUMBNAIL t = patternRecord();
    Surface s(400, 300, 32);
    ASSERT_TRUE(s.ready());
    DcObjects before = objectsOf(s.dc());
    GLIMUPDATE u;
    sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
    DcObjects inSession = objectsOf(s.dc());
    calls.tracing = false;
    int failed = 0;
    for (int i = 0; i < 10000; ++i)
        failed += sharedLibrary()->GLIMDrawThumbnail(s.dc(), &t, static_cast<WORD>(8 + i % 280),
                                                     static_cast<WORD>(8 + i % 180), GLIM_FRAME) != 1;
    EXPECT_EQ(failed, 0);
    EXPECT_SAME_OBJECTS(s.dc(), inSession);
    sharedLibrary()->GLIMEndUpdate(s.dc(), &u);
    EXPECT_SAME_OBJECTS(s.dc(), before);
    // Two pens, a bitmap, a memory context and a block for every draw, and a
    // palette and its block for the session.
    EXPECT_EQ(calls.made, 10000L * 5 + 2);
    expectAllGone(calls);
}

TEST_F(Leaks, TenThousandSessionsInARow) {
    Surface s(4, 4, 8);
    ASSERT_TRUE(s.ready());
    DcObjects before = objectsOf(s.dc());
    calls.tracing = false;
    int open = 0;
    for (int i = 0; i < 10000; ++i) {
        GLIMUPDATE u;
        sharedLibrary()->GLIMStartUpdate(s.dc(), &u);
        open += u.hPal != nullptr && GetCurrentObject(s.dc(), OBJ_PAL) == u.hPal;
        sharedLibrary()->GLIMEndUpdate(s.dc(), &u);
    }
    EXPECT_EQ(open, 10000);
    EXPECT_SAME_OBJECTS(s.dc(), before);
    EXPECT_EQ(calls.made, 10000L * 2);
    expectAllGone(calls);
}

}  // namespace
