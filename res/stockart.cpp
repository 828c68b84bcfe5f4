// stockart: draws the library's five stock thumbnails and writes them as the
// 8-bit bitmap files that are linked into the module as RT_BITMAP resources.
//
//   stockart OUTDIR        write FLOPPYDRIVE.bmp ... ENCRYPTED.bmp into OUTDIR
//   stockart --check DIR   redraw in memory and compare with the files in DIR
//
// The pictures are kept as code rather than hand-edited bitmaps so that the
// artwork can be reviewed and changed as text; --check keeps the committed
// files honest.  Pixel values are indices into the library's 3-3-2 palette.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int N = 96;

// Palette indices used by the artwork (3-3-2: red<<5 | green<<2 | blue).
constexpr uint8_t BLACK = 0;
constexpr uint8_t DKGREEN4 = 4;    // 0, 36, 0
constexpr uint8_t DKGREEN12 = 12;  // 0, 109, 0
constexpr uint8_t GREEN16 = 16;    // 0, 146, 0
constexpr uint8_t DKGREY = 73;     // 73, 73, 85
constexpr uint8_t GREYBLUE = 146;  // 146, 146, 170
constexpr uint8_t FACE = 182;      // 182, 182, 170
constexpr uint8_t PALEGY = 218;    // 219, 219, 170
constexpr uint8_t RED = 228;       // 255, 36, 0
constexpr uint8_t PINK = 251;      // 255, 219, 255
constexpr uint8_t YELLOW = 252;    // 255, 255, 0
constexpr uint8_t PALEYEL = 254;   // 255, 255, 170
constexpr uint8_t WHITE = 255;

// Rows are held top row first, as the picture is seen; the writer flips them.
struct Image {
    uint8_t px[N][N];
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && x < N && y >= 0 && y < N) px[y][x] = c;
    }
};

// All ranges are inclusive, columns x and rows y counted from the top left.
void rect(Image& im, int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) im.set(x, y, c);
}

// One-pixel edge; the bottom and right are drawn last so that they own the
// top-right and bottom-left corners, as a lit-from-top-left edge does.
void edge(Image& im, int x0, int y0, int x1, int y1, uint8_t tl, uint8_t br) {
    rect(im, x0, y0, x1, y0, tl);
    rect(im, x0, y0, x0, y1, tl);
    rect(im, x0, y1, x1, y1, br);
    rect(im, x1, y0, x1, y1, br);
}

void raised(Image& im, int x0, int y0, int x1, int y1, uint8_t fill) {
    rect(im, x0, y0, x1, y1, fill);
    edge(im, x0, y0, x1, y1, WHITE, DKGREY);
}

void sunken(Image& im, int x0, int y0, int x1, int y1, uint8_t fill) {
    rect(im, x0, y0, x1, y1, fill);
    edge(im, x0, y0, x1, y1, DKGREY, WHITE);
}

// Ordered two-colour dither; the phase is tied to the picture, not the shape,
// so neighbouring dithered areas mesh.
uint8_t checker(int x, int y, uint8_t a, uint8_t b) { return ((x + y) & 1) ? b : a; }

// Elliptical pixel test on pixel centres: the ellipse exactly covers the
// inclusive box x0..x1, y0..y1 when shrink is 0; shrink insets it evenly.
bool inEllipse(int x, int y, int x0, int y0, int x1, int y1, double shrink = 0) {
    double cx = (x0 + x1 + 1) / 2.0, cy = (y0 + y1 + 1) / 2.0;
    double rx = (x1 - x0 + 1) / 2.0 - shrink, ry = (y1 - y0 + 1) / 2.0 - shrink;
    if (rx <= 0 || ry <= 0) return false;
    double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

void ring(Image& im, int x0, int y0, int x1, int y1, double outer, double inner,
          uint8_t c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (inEllipse(x, y, x0, y0, x1, y1, outer) &&
                !inEllipse(x, y, x0, y0, x1, y1, inner))
                im.set(x, y, c);
}

// A round pen of the given radius pressed at (cx, cy).
void dot(Image& im, double cx, double cy, double r, uint8_t c) {
    for (int y = int(std::floor(cy - r)); y <= int(std::ceil(cy + r)); ++y)
        for (int x = int(std::floor(cx - r)); x <= int(std::ceil(cx + r)); ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r) im.set(x, y, c);
        }
}

void frame(Image& im) {
    rect(im, 0, 0, N - 1, N - 1, FACE);
    for (int k = 0; k < 2; ++k) edge(im, k, k, N - 1 - k, N - 1 - k, WHITE, DKGREY);
}

// --- the emblem --------------------------------------------------------------

// Three loops of a prolate trochoid make the curls, like a joined "eee": the
// path starts and ends low and throws a loop upwards at each turn.  The
// highlight is a slightly fatter pen nudged up and left and drawn first, so
// it shows as a pale rim beside each stroke.  hi == c draws a plain outline.
void curls(Image& im, int x0, int y0, int x1, int y1, double pen, uint8_t c, uint8_t hi) {
    const double pi = std::acos(-1.0);
    double w = x1 - x0 + 1, h = y1 - y0 + 1;
    double cx = x0 + w / 2, cy = y0 + h / 2;
    double span = w * 0.50;           // distance between the first and last loop
    double step = span / (4 * pi);    // advance per radian
    double loop = w * 0.11;           // loop radius, > step so the path crosses itself
    double lift = h * 0.13;
    for (int pass = hi == c ? 1 : 0; pass < 2; ++pass) {
        double off = pass == 0 ? -0.6 : 0.0;
        for (double t = pi; t <= 7 * pi; t += 0.01) {
            double x = cx - span / 2 + step * (t - 2 * pi) - loop * std::sin(t) + off;
            double y = cy - lift * std::cos(t) + off;
            if (pass == 0) dot(im, x, y, pen + 0.9, hi);
            else dot(im, x, y, pen, c);
        }
    }
}

// The circular emblem in the box x0..x1, y0..y1: a ring around a band of three
// curls.  Large emblems get a solid ring with highlights; small ones (on the
// padlock) are drawn as a thin single-colour outline, so hi is ignored there.
void emblem(Image& im, int x0, int y0, int x1, int y1, bool solid, uint8_t c, uint8_t hi) {
    int w = x1 - x0 + 1;
    double inner;  // inset of the ring's inside edge
    if (solid) {
        inner = w / 14.0;
        ring(im, x0, y0, x1, y1, 0, inner, c);
        ring(im, x0, y0, x1, y1, inner, inner + 1, hi);
        inner += 1;
    } else {
        hi = c;
        ring(im, x0, y0, x1, y1, 0, 1.2, c);
        ring(im, x0, y0, x1, y1, 3.0, 4.2, c);
        inner = 4.2;
    }
    // The band's edges are chords of the ring; the solid emblem lights them
    // on their outer side, away from the curls.
    int bandTop = y0 + (y1 - y0) * 3 / 10, bandBot = y1 - (y1 - y0) * 3 / 10;
    for (int x = x0; x <= x1; ++x) {
        if (inEllipse(x, bandTop, x0, y0, x1, y1, inner)) {
            if (solid) im.set(x, bandTop - 1, hi);
            im.set(x, bandTop, c);
        }
        if (inEllipse(x, bandBot, x0, y0, x1, y1, inner)) {
            im.set(x, bandBot, c);
            if (solid) im.set(x, bandBot + 1, hi);
        }
    }
    curls(im, x0, y0, x1, y1, solid ? w / 40.0 : 0.7, c, hi);
}

// --- folders -------------------------------------------------------------------

// Folders are 16 x 12.  The tab sits on the top two rows at the left.
void folderBack(Image& im, int x0, int y0, bool open) {
    auto fill = [&](int x, int y) {
        im.set(x, y, open ? YELLOW : checker(x, y, PALEYEL, DKGREY));
    };
    int right = x0 + (open ? 13 : 15);
    int bottom = y0 + 11;
    rect(im, x0 + 1, y0, x0 + 5, y0, BLACK);                       // tab top
    im.set(x0, y0 + 1, BLACK);
    im.set(x0 + 6, y0 + 1, BLACK);
    for (int x = x0 + 1; x <= x0 + 5; ++x) fill(x, y0 + 1);
    rect(im, x0 + 7, y0 + 2, right - 1, y0 + 2, BLACK);            // body top
    for (int y = y0 + 2; y <= bottom; ++y) {
        im.set(x0, y, BLACK);
        im.set(right, y, BLACK);
        for (int x = x0 + 1; x < right; ++x)
            if (y > y0 + 2 || x <= x0 + 6) fill(x, y);
    }
    rect(im, x0, bottom, right, bottom, BLACK);
}

// The open folder's front leans out of the back: a parallelogram whose top
// edge starts three pixels in and whose bottom meets the back's bottom edge.
void openFolder(Image& im, int x0, int y0) {
    folderBack(im, x0, y0, true);
    int top = y0 + 5, bottom = y0 + 11;
    for (int y = top; y <= bottom; ++y) {
        int shift = (y - top) * 3 / (bottom - top);
        int l = x0 + 3 - shift, r = x0 + 15 - shift;
        for (int x = l; x <= r; ++x) {
            bool border = y == top || y == bottom || x == l || x == r;
            im.set(x, y, border ? BLACK : checker(x, y, PALEYEL, DKGREY));
        }
    }
}

// Connectors are two pixels wide, lit like the frame: white on the left of a
// vertical line, white on top of a horizontal one.
void vline(Image& im, int x, int y0, int y1) {
    rect(im, x, y0, x, y1, WHITE);
    rect(im, x + 1, y0, x + 1, y1, DKGREY);
}
void hline(Image& im, int x0, int x1, int y, uint8_t top = WHITE, uint8_t bot = DKGREY) {
    rect(im, x0, y, x1, y, top);
    rect(im, x0, y + 1, x1, y + 1, bot);
}

// --- the pictures --------------------------------------------------------------

void drivePanel(Image& im) { raised(im, 8, 32, 88, 56, FACE); }

void floppyDrive(Image& im) {
    frame(im);
    drivePanel(im);
    sunken(im, 28, 38, 68, 52, GREYBLUE);
    sunken(im, 17, 41, 79, 47, BLACK);
    raised(im, 15, 49, 25, 53, DKGREEN4);
    raised(im, 72, 49, 84, 53, RED);
}

void hardDrive(Image& im) {
    frame(im);
    drivePanel(im);
    sunken(im, 14, 47, 24, 53, RED);
    for (int i = 0; i < 6; ++i) {
        int x = 27 + 8 * i;
        sunken(im, x, 47, x + 5, 49, FACE);
        sunken(im, x, 51, x + 5, 53, FACE);
    }
}

void driveTree(Image& im) {
    frame(im);
    // Root at the top left; its line runs down past the second folder's
    // subtree to the last closed folder.
    vline(im, 14, 23, 81);
    hline(im, 16, 25, 32, DKGREY, PINK);
    hline(im, 16, 65, 80);
    // The second folder holds the third (open) and the fourth (closed).
    vline(im, 30, 39, 65);
    hline(im, 32, 41, 48);
    hline(im, 32, 41, 64);
    openFolder(im, 10, 11);
    openFolder(im, 26, 27);
    openFolder(im, 42, 43);
    folderBack(im, 42, 59, false);
    folderBack(im, 66, 75, false);
}

void noThumbnail(Image& im) {
    frame(im);
    emblem(im, 18, 18, 80, 77, true, DKGREEN12, PALEGY);
}

void encrypted(Image& im) {
    frame(im);
    std::vector<uint8_t> lock(N * N, 0);
    auto mark = [&](int x, int y) { lock[y * N + x] = 1; };
    // Shackle: the upper half of an elliptical ring on straight legs that
    // reach down into the body.
    const int sx0 = 28, sx1 = 66, sy0 = 17, sy1 = 38, thick = 5;
    const int archBot = sy0 + 28;  // the arch's ellipse box ends here
    const int mid = sy0 + (archBot - sy0) / 2;
    for (int y = sy0; y <= sy1; ++y)
        for (int x = sx0; x <= sx1; ++x) {
            bool arch = y <= mid && inEllipse(x, y, sx0, sy0, sx1, archBot) &&
                        !inEllipse(x, y, sx0, sy0, sx1, archBot, thick);
            bool leg = y > mid && (x < sx0 + thick || x > sx1 - thick);
            if (arch || leg) mark(x, y);
        }
    // Body with its lower corners rounded off.
    const int bx0 = 22, bx1 = 72, by0 = 38, by1 = 77, r = 4;
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            int cx = x < bx0 + r ? bx0 + r : x > bx1 - r ? bx1 - r : x;
            int cy = y > by1 - r ? by1 - r : y;
            int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= r * r + 1) mark(x, y);
        }
    // Lit from the top left: a lock pixel with open space above or to its
    // left catches the light.  The lock stays well inside the frame, so the
    // neighbours looked at are always in the picture.
    for (int y = 1; y < N; ++y)
        for (int x = 1; x < N; ++x)
            if (lock[y * N + x]) {
                bool lit = !lock[(y - 1) * N + x] || !lock[y * N + x - 1];
                im.set(x, y, lit ? WHITE : GREEN16);
            }
    emblem(im, 32, 42, 64, 73, false, PALEYEL, PALEYEL);
}

// --- the bitmap file -----------------------------------------------------------

struct Stock {
    const char* name;
    void (*draw)(Image&);
    uint32_t xppm, yppm;
};

const Stock kStock[] = {
    {"FLOPPYDRIVE", floppyDrive, 0, 0},
    {"HARDDRIVE", hardDrive, 0, 0},
    {"DRIVETREE", driveTree, 0, 0},
    {"NOTHUMBNAIL", noThumbnail, 0, 0},
    {"ENCRYPTED", encrypted, 3790, 3800},
};

constexpr uint32_t kDibSize = 40 + 1024 + N * N;  // 10280
constexpr uint32_t kFileHeader = 14;

void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

std::vector<uint8_t> bitmapFile(const Stock& s) {
    Image im;
    std::memset(im.px, 0, sizeof im.px);
    s.draw(im);

    std::vector<uint8_t> b;
    b.reserve(kFileHeader + kDibSize);
    b.push_back('B');
    b.push_back('M');
    put32(b, kFileHeader + kDibSize);
    put32(b, 0);
    put32(b, kFileHeader + 40 + 1024);

    put32(b, 40);
    put32(b, N);
    put32(b, N);  // positive height: bottom row first
    put16(b, 1);
    put16(b, 8);
    put32(b, 0);
    put32(b, N * N);
    put32(b, s.xppm);
    put32(b, s.yppm);
    put32(b, 0);
    put32(b, 0);

    // This table is only for viewers; the library draws through its own
    // palette, whose levels round where these truncate.
    for (int i = 0; i < 256; ++i) {
        b.push_back(uint8_t(85 * (i & 3)));
        b.push_back(uint8_t(36 * ((i >> 2) & 7)));
        b.push_back(uint8_t(36 * (i >> 5)));
        b.push_back(0);
    }
    for (int y = N - 1; y >= 0; --y) b.insert(b.end(), im.px[y], im.px[y] + N);
    return b;
}

std::string join(const std::string& dir, const char* name) {
    std::string p = dir;
    if (!p.empty() && p.back() != '/') p += '/';
    return p + name + ".bmp";
}

int writeAll(const std::string& dir) {
    for (const Stock& s : kStock) {
        std::vector<uint8_t> b = bitmapFile(s);
        std::string path = join(dir, s.name);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        if (!out) {
            std::fprintf(stderr, "stockart: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

int checkAll(const std::string& dir) {
    int bad = 0;
    for (const Stock& s : kStock) {
        std::string path = join(dir, s.name);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::printf("%s: missing\n", path.c_str());
            ++bad;
            continue;
        }
        std::vector<uint8_t> have((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        std::vector<uint8_t> want = bitmapFile(s);
        size_t n = have.size() < want.size() ? have.size() : want.size();
        size_t at = 0;
        while (at < n && have[at] == want[at]) ++at;
        if (at < n || have.size() != want.size()) {
            std::printf("%s: differs at offset %zu (%zu bytes, expected %zu)\n",
                        path.c_str(), at, have.size(), want.size());
            ++bad;
        }
    }
    if (bad) return 1;
    std::printf("stockart: all %zu stock bitmaps in %s match\n",
                sizeof kStock / sizeof kStock[0], dir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--check") != 0) return writeAll(argv[1]);
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return checkAll(argv[2]);
    std::fprintf(stderr, "usage: stockart OUTDIR | stockart --check DIR\n");
    return 2;
}
