// glim: makes, shows and inspects the thumbnails of picture folders through
// glim32.dll, as an image browser would.  The library is called from the
// main thread only; decoding and scaling run on worker threads.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "glim32.h"
#include "imaging.h"
#include "rules.h"
#include "wic.h"

using namespace glimtool;

namespace {

// Runs one of five commands from the command line and turns what happened into an exit status.
// Each command checks its arguments first, then holds a Library for as long as it calls the GLIM
// functions. The make command pairs the pictures of a folder with thumbnail files, has a
// RenderPool decode them and writes every result itself. The sheet and show commands draw records
// on a Canvas inside an UpdateSession and save its pixels as PNG, while info and upgrade read
// records and print or rewrite them. Single failures are named and raise the status through worse,
// so the remaining items are still handled.
const char kHelp[] =
    "glim - thumbnails of picture folders, made and shown through glim32.dll\n"
    "\n"
    "  glim make [--force] [--threads N] DIR...\n"
    "      For every picture in each folder (JPEG, PNG, GIF, BMP, TIFF, ICO; subfolders\n"
    "      are not entered) whose thumbnail file is missing or older than the picture,\n"
    "      or every one with --force: decode it, fit it into 96 x 96 keeping its aspect\n"
    "      ratio (pictures that fit already are not enlarged), centre it on the stock\n"
    "      background colour, map it to the library palette with error diffusion and\n"
    "      store it beside the picture as NAME.GLM.  N worker threads decode (default:\n"
    "      one per processor).\n"
    "  glim sheet DIR -o FILE.png [--replace]\n"
    "      A contact sheet of the folder: every picture's thumbnail, framed, with its\n"
    "      file name; NOTHUMBNAIL where there is none, ENCRYPTED for encrypted files,\n"
    "      DRIVETREE for subfolders.  Saved as PNG.\n"
    "  glim show FILE.GLM -o FILE.png [--scale N] [--replace]\n"
    "      The thumbnail as a PNG picture, each pixel N x N (1 to 16, default 1).\n"
    "  glim info FILE.GLM...\n"
    "      Identifier, version, texts, and whether reading converts the pixels.\n"
    "  glim upgrade DIR...\n"
    "      Rewrites the version-0x0100 thumbnail files of each folder in the current\n"
    "      version, keeping their dates; current ones are left alone.\n"
    "\n"
    "Nothing is written but .GLM files and the requested output: a picture is never\n"
    "written over, nor is a .GLM file that holds no thumbnail; an existing output file\n"
    "is replaced only with --replace, and the output must be a .png file.\n"
    "\n"
    "Exit status:\n"
    "  0  everything was done\n"
    "  1  something was skipped (a picture that cannot be decoded or shares its\n"
    "     thumbnail file, a file that is no thumbnail, a write that failed); the rest\n"
    "     was done and each case was named\n"
    "  2  nothing could be done: bad command line, missing folder, unusable library\n"
    "     or output file\n";

// The library for the length of one command.
class Library {
public:
    // Commands create this as a local, so every return path, early ones included, reaches
    // GLIMCloseDown. Copying is deleted because a copy would close the library a second time.
    explicit Library(WORD cacheSlots) { GLIMInitialize(cacheSlots, 0, nullptr); }
    ~Library() { GLIMCloseDown(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// Relies on the status numbers growing with severity, as the help text lists them: once a missing
// folder has set 2, a later skipped picture with 1 cannot lower it.
int worse(int a, int b) { return a > b ? a : b; }

void complain(const std::string& text) { std::fprintf(stderr, "glim: %s\n", text.c_str()); }

bool loadPalette(Palette& palette) {
    // Needs a live Library, so callers construct that first. On false the palette must not be
    // used.
    if (!GLIMGetPalette(palette.data())) {
        complain("glim32.dll gives no palette (GLIMGetPalette returned NULL)");
        return false;
    }
    return true;
}

std::string fullPath(const std::string& path) {
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    // When the buffer is too small the function returns the size it needs, not the length written,
    // so a result of MAX_PATH or more means full holds no path. The path then stays as it was
    // given.
    if (length == 0 || length >= MAX_PATH) return path;
    std::string result(full);
    // A folder named with a trailing separator keeps none, so joins stay single.
    while (result.size() > 3 && (result.back() == '\\' || result.back() == '/')) result.pop_back();
    return result;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
    return folder + "\\" + name;
}

bool isFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so without the first test a
    // missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint64_t ticks(const FILETIME& time) {
    // Joins the two halves into one number, so that dates can be compared with plain integer
    // operators. commandUpgrade splits it again to restore a date.
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

struct Entry {
    std::string name, path;
    DWORD attributes = 0;
    std::uint64_t written = 0, size = 0;
    bool folder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// Compares without regard to case, by the rules of the user's locale, so that a.jpg and B.jpg sort
// as a reader expects.
bool lessByName(const Entry& a, const Entry& b) { return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0; }

// The entries of a folder, folders first, each group by name.  False when
// the folder does not exist.
bool listFolder(const std::string& folder, std::vector<Entry>& entries) {
    entries.clear();
    if (!isFolder(folder)) return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(joinPath(folder, "*").c_str(), &found);
    // The folder is known to exist here, so finding nothing yields an empty list, not a missing
    // folder. The root of an empty drive can end here, as roots have no . and .. entries.
    if (search == INVALID_HANDLE_VALUE) return true;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        Entry e;
        e.name = name;
        e.path = joinPath(folder, name);
        e.attributes = found.dwFileAttributes;
        e.written = ticks(found.ftLastWriteTime);
        e.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        entries.push_back(e);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Later steps depend on this order: picturesOf gives a shared thumbnail file to the first
    // name, and the sheet lays out its cells in the same sequence.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.folder() != b.folder()) return a.folder();
        return lessByName(a, b);
    });
    return true;
}

// A picture of a folder and the thumbnail file that belongs to it; problem
// says why that file must not be written or read for it.
struct Picture {
    Entry entry;
    std::string thumbnail, problem;
};

std::string upperText(std::string text) {
    // Converts in place and by length, so an empty string passes through with a count of 0.
    CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// The folder's pictures with their thumbnail paths.  Two pictures with one
// base name (SUN.JPG, SUN.PNG) would share one thumbnail file: the first by
// name keeps it, the others are refused it.
std::vector<Picture> picturesOf(const std::vector<Entry>& entries) {
    std::vector<Picture> pictures;
    std::map<std::string, std::string> owners;
    for (const Entry& e : entries) {
        if (e.folder() || !isPictureName(e.name)) continue;
        Picture p;
        p.entry = e;
        p.thumbnail = GLIMGetThumbnailPath(e.path.c_str());
        p.problem = thumbnailPathProblem(e.path, p.thumbnail);
        // A picture that already has a problem does not enter the owner map, so it cannot take a
        // thumbnail file away from a later picture that may use it.
        if (p.problem.empty()) {
            // The key is upper-cased because Windows file names ignore case: sun.glm and SUN.GLM
            // are one file. emplace leaves an existing entry alone and returns it, which is how
            // the message gets the first owner's name.
            auto owner = owners.emplace(upperText(p.thumbnail), e.name);
            if (!owner.second) p.problem = "shares its thumbnail file " + p.thumbnail + " with " + owner.first->second;
        }
        // Refused pictures stay in the list with their problem set, so that make can name them and
        // the sheet can still show a cell for them.
        pictures.push_back(p);
    }
    return pictures;
}

bool fileTimes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    // data is filled only when this returns true; callers must not read it otherwise.
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != 0;
}

void setText(char (&field)[GLIM_TEXTSIZE], const std::string& text) {
    std::memset(field, 0, sizeof field);
    // Copies at most one byte less than the field holds. Together with the clearing above, a
    // longer text is cut but still ends in a zero, and a shorter one leaves no stray bytes to be
    // written to the file.
    std::memcpy(field, text.c_str(), std::min(text.size(), sizeof field - 1));
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    // The steady clock does not jump when the system time is set, so the rates cannot turn
    // negative.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---------------------------------------------------------------- make

struct Job {
    Picture picture;
};

struct Outcome {
    // An index into the job list, needed because outcomes arrive in order of completion, not in
    // order of the jobs.
    std::size_t job;
    Rendered rendered;
};

// Decodes on worker threads; the caller takes the outcomes one by one on
// its own thread, in whatever order they finish.
class RenderPool {
public:
    // Jobs and palette are kept by reference and read by the workers without a lock. Both must
    // outlive the pool, and neither may change while it exists.
    RenderPool(const std::vector<Job>& jobs, const Palette& palette, unsigned threads) : jobs_(jobs), palette_(palette) {
        for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    }
    ~RenderPool() {
        // There is no cancelling: the join waits until the workers have run through the whole job
        // list, even if the caller stopped taking outcomes.
        for (std::thread& t : workers_) t.join();
    }
    // Each job yields exactly one outcome, failed decoding included, so this may be called once
    // per job. One call more would wait forever. The outcome is moved out under the lock, and the
    // caller then owns it.
    Outcome next() {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !done_.empty(); });
        Outcome outcome = std::move(done_.front());
        done_.pop_front();
        return outcome;
    }

private:
    void work() {
        // Every worker has an Imaging of its own, created and destroyed on its own thread, so none
        // is shared between threads.
        Imaging imaging;
        for (;;) {
            // The atomic increment gives every index to one thread only. Near the end each worker
            // draws one index beyond the list and leaves; with 10 jobs and 4 workers the counter
            // stops at 14.
            std::size_t index = next_++;
            if (index >= jobs_.size()) return;
            // Rendering runs before the lock is taken. Under the lock the workers would decode one
            // after another, and next would be blocked meanwhile.
            Outcome outcome{index, imaging.render(jobs_[index].picture.entry.path, palette_)};
            std::lock_guard<std::mutex> lock(mutex_);
            done_.push_back(std::move(outcome));
            ready_.notify_one();
        }
    }

    const std::vector<Job>& jobs_;
    const Palette& palette_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Outcome> done_;
    std::vector<std::thread> workers_;
};

int commandMake(const std::vector<std::string>& args) {
    bool force = false;
    // hardware_concurrency may return 0 when the count is unknown, and a pool without workers
    // would leave next waiting forever.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            force = true;
        } else if (args[i] == "--threads" && i + 1 < args.size()) {
            // atoi gives 0 for text that is no number, which the range check then refuses along
            // with 0 and negative values.
            int n = std::atoi(args[++i].c_str());
            if (n < 1 || n > 64) {
                complain("--threads takes 1 to 64");
                return kFailed;
            }
            threads = static_cast<unsigned>(n);
        } else if (args[i].rfind("--", 0) == 0) {
            complain("make: unknown option " + args[i]);
            return kFailed;
        } else {
            folders.push_back(args[i]);
        }
    }
    if (folders.empty()) {
        complain("make: name at least one folder");
        return kFailed;
    }
    Library library(0);
    Palette palette;
    if (!loadPalette(palette)) return kFailed;

    int status = kAllDone;
    std::size_t upToDate = 0, skipped = 0;
    std::vector<Job> jobs;
    for (const std::string& folder : folders) {
        std::vector<Entry> entries;
        const std::string full = fullPath(folder);
        if (!listFolder(full, entries)) {
            complain(folder + ": no such folder");
            // The remaining folders are still worked through, but the final status stays at this
            // value whatever else happens.
            status = kFailed;
            continue;
        }
        for (Picture& p : picturesOf(entries)) {
            if (!p.problem.empty()) {
                complain(p.entry.path + ": skipped, " + p.problem);
                ++skipped;
                continue;
            }
            WIN32_FILE_ATTRIBUTE_DATA existing;
            // The thumbnail's state is looked up before any decoding, so pictures that need no
            // work cost only file reads.
            const bool exists = fileTimes(p.thumbnail, existing);
            // An existing file must read as a thumbnail before it may be overwritten, and --force
            // does not bypass this. The record serves only as that proof; its contents are not
            // used. A folder of that name is caught before the library is asked to read it.
            if (exists) {
                THUMBNAIL record;
                if ((existing.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
                    !GLIMReadThumbnail(&record, p.thumbnail.c_str())) {
                    complain(p.entry.path + ": skipped, " + p.thumbnail + " is not a thumbnail file; left alone");
                    ++skipped;
                    continue;
                }
            }
            // existing holds no data when the file is missing, so a plain 0 is passed in place of
            // its date.
            if (!thumbnailWanted(force, exists, exists ? ticks(existing.ftLastWriteTime) : 0, p.entry.written)) {
                ++upToDate;
                continue;
            }
            jobs.push_back({p});
        }
    }
    // Largest first, so that no big photograph is left to one thread at the end.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.picture.entry.size > b.picture.entry.size; });

    const auto start = std::chrono::steady_clock::now();
    std::size_t made = 0, handled = 0, reduced = 0;
    double lastProgress = 0;
    bool progressShown = false;
    if (!jobs.empty()) {
        // More threads than jobs would find nothing to do, so 3 pictures start at most 3 workers.
        // The list is complete and sorted by now, and must stay unchanged while the pool refers to
        // it.
        RenderPool pool(jobs, palette, static_cast<unsigned>(std::min<std::size_t>(threads, jobs.size())));
        // One outcome is taken per job. The continue statements below still pass through the
        // increment, so failures count as handled and the loop ends after the last job.
        for (; handled < jobs.size(); ++handled) {
            Outcome outcome = pool.next();
            const Picture& p = jobs[outcome.job].picture;
            if (!outcome.rendered.ok) {
                // The progress line has no line end of its own, so a message needs one first or it
                // would be appended to the numbers.
                if (progressShown) std::fputc('\n', stderr);
                progressShown = false;
                complain(p.entry.path + ": skipped, cannot be decoded: " + outcome.rendered.reason);
                ++skipped;
                continue;
            }
            THUMBNAIL record;
            // Fields not set below, such as the keywords, stay zero instead of carrying stack
            // contents into the file.
            std::memset(&record, 0, sizeof record);
            char size[64];
            std::snprintf(size, sizeof size, ", %d x %d", outcome.rendered.original.width,
                          outcome.rendered.original.height);
            // The comment reads like SUN.JPG, 3000 x 2000, with the size of the original picture
            // and not of the thumbnail. setText cuts the end off if the name is very long.
            setText(record.comments, p.entry.name + size);
            // The length is that of the record's bitmap, so the rendered image must hold at least
            // that many bytes.
            std::memcpy(record.bitmap, outcome.rendered.image.data(), sizeof record.bitmap);
            if (!GLIMWriteThumbnail(&record, p.thumbnail.c_str())) {
                if (progressShown) std::fputc('\n', stderr);
                progressShown = false;
                complain(p.thumbnail + ": cannot be written");
                ++skipped;
                continue;
            }
            ++made;
            if (outcome.rendered.scaledDecoding) ++reduced;
            const double elapsed = secondsSince(start);
            // Progress is shown at most twice a second, and not at all in a run shorter than half
            // a second. The carriage return rewrites the same line. handled has not been raised
            // for this picture yet, hence the + 1: with 19 before it and 2 seconds gone, 20
            // pictures at 10.0 per second are shown.
            if (elapsed - lastProgress >= 0.5) {
                lastProgress = elapsed;
                progressShown = true;
                std::fprintf(stderr, "\r%zu / %zu  %.1f pictures/s ", handled + 1, jobs.size(), (handled + 1) / elapsed);
                std::fflush(stderr);
            }
        }
    }
    if (progressShown) std::fputc('\n', stderr);
    const double elapsed = secondsSince(start);
    std::printf("made %zu thumbnails (%zu through the codec's scaled decoding), %zu up to date, %zu skipped; "
                "%.2f s, %.1f pictures/s\n",
                made, reduced, upToDate, skipped, elapsed, elapsed > 0 ? made / elapsed : 0.0);
    // worse keeps the stronger status of a missing folder when pictures were skipped too.
    if (skipped) status = worse(status, kSomethingSkipped);
    return status;
}

// ---------------------------------------------------------------- drawing

// A top-down 32-bit DIB section selected into a memory context.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from top to bottom, which lets bgr find row y at y
        // times the row size.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        // The pixel memory belongs to the bitmap: bits_ is valid until the bitmap is deleted and
        // is not freed separately.
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<BYTE*>(bits);
        // displaced_ is set only when context, bitmap and selection all worked, so it also serves
        // as the success flag behind operator bool. Callers must test that before drawing or
        // calling bgr.
        if (dc_ && bitmap_) displaced_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        // A bitmap cannot be deleted while it is selected into a context, so the one it displaced
        // goes back first, then the bitmap goes, then the context. Each test covers a constructor
        // that got only part of the way.
        if (displaced_) SelectObject(dc_, displaced_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    explicit operator bool() const { return displaced_ != nullptr; }
    HDC dc() const { return dc_; }

    void fill(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        // Right and bottom edges are exclusive for FillRect, so the full width and height cover
        // exactly the last column and row.
        RECT all{0, 0, width_, height_};
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }

    // The pixels as rows of blue, green, red, each pixel scale x scale.
    std::vector<BYTE> bgr(int scale, int& stride) const {
        // GDI may hold drawing calls back in a batch. Reading the memory directly without this
        // flush could miss the latest ones.
        GdiFlush();
        // Rows are padded to a multiple of 4 bytes: 97 pixels at scale 1 take 291 bytes, and (291
        // + 3) & ~3 gives 292. The padding stays zero from the vector.
        stride = (width_ * scale * 3 + 3) & ~3;
        std::vector<BYTE> out(static_cast<std::size_t>(stride) * height_ * scale);
        for (int y = 0; y < height_ * scale; ++y) {
            // Integer division repeats source rows: at scale 3, output rows 0 to 2 all read row 0.
            // Source rows need no padding, as 4 bytes per pixel are aligned already.
            const BYTE* from = bits_ + static_cast<std::size_t>(y / scale) * width_ * 4;
            BYTE* to = &out[static_cast<std::size_t>(y) * stride];
            // Columns repeat in the same way, and copying 3 of the 4 bytes drops the unused one of
            // each pixel.
            for (int x = 0; x < width_ * scale; ++x) std::memcpy(to + 3 * x, from + 4 * (x / scale), 3);
        }
        return out;
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ displaced_ = nullptr;
    BYTE* bits_ = nullptr;
};

// A palette update session around a batch of drawing.
class UpdateSession {
public:
    // The destructor takes the context from the structure, so it depends on GLIMStartUpdate having
    // stored it there. The session has to end while the context still exists, which is why callers
    // give it a block of its own inside the canvas's lifetime.
    explicit UpdateSession(HDC dc) {
        std::memset(&update_, 0, sizeof update_);
        GLIMStartUpdate(dc, &update_);
    }
    ~UpdateSession() { GLIMEndUpdate(update_.hdc, &update_); }
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;

private:
    GLIMUPDATE update_;
};

bool endsWithPng(const std::string& path) {
    // The length test comes first so that the pointer never moves before the start of a short
    // name. Case is ignored, so .PNG passes too.
    return path.size() >= 4 && lstrcmpiA(path.c_str() + path.size() - 4, ".png") == 0;
}

// The output file may be written: a .png name, and no file there unless replacing.
bool outputAllowed(const std::string& path, bool replace) {
    if (!endsWithPng(path)) {
        complain(path + ": the output must be a .png file");
        return false;
    }
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder with the output's name is refused even with --replace; only an ordinary file may be
    // replaced.
    if (attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_DIRECTORY) || !replace)) {
        complain(path + ": exists; give --replace to write over it");
        return false;
    }
    return true;
}

// Width and height are those of the canvas before scaling. They must match it, because bgr
// computes its rows from the canvas's own size: 96 x 96 at scale 4 is saved as 384 x 384.
bool savePicture(const std::string& path, const Canvas& canvas, int width, int height, int scale) {
    Imaging imaging;
    int stride = 0;
    // This call also sets stride, so it has to come before savePng uses it.
    std::vector<BYTE> pixels = canvas.bgr(scale, stride);
    std::string problem = imaging.savePng(path, pixels.data(), width * scale, height * scale, stride);
    if (!problem.empty()) {
        complain(path + ": " + problem);
        return false;
    }
    return true;
}

struct OutputOptions {
    std::vector<std::string> positional;
    std::string output;
    bool replace = false;
    int scale = 1;
};

// scaled tells whether the command knows --scale; without it the option is refused as unknown and
// scale stays 1. On false the reason has been printed already.
bool parseOutputOptions(const char* command, const std::vector<std::string>& args, bool scaled, OutputOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) {
            o.output = args[++i];
        } else if (args[i] == "--replace") {
            o.replace = true;
        } else if (scaled && args[i] == "--scale" && i + 1 < args.size()) {
            // Text that is no number becomes 0 here and fails the range check.
            o.scale = std::atoi(args[++i].c_str());
            if (o.scale < 1 || o.scale > 16) {
                complain("--scale takes 1 to 16");
                return false;
            }
        } else if (args[i].rfind("-", 0) == 0) {
            complain(std::string(command) + ": unknown option " + args[i]);
            return false;
        } else {
            o.positional.push_back(args[i]);
        }
    }
    // Both commands need exactly one input and an output. If -o is repeated, the last one counts.
    if (o.positional.size() != 1 || o.output.empty()) {
        complain(std::string("usage: see glim --help (") + command + ")");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- sheet

int commandSheet(const std::vector<std::string>& args) {
    OutputOptions o;
    if (!parseOutputOptions("sheet", args, false, o)) return kFailed;
    const std::string folder = fullPath(o.positional[0]);
    std::vector<Entry> entries;
    if (!listFolder(folder, entries)) {
        complain(o.positional[0] + ": no such folder");
        return kFailed;
    }
    // Checked before the library is opened or anything is drawn, so a refused output ends the
    // command early.
    if (!outputAllowed(o.output, o.replace)) return kFailed;
    Library library(64);
    int status = kAllDone;

    struct Shown {
        std::string name;
        THUMBNAIL record;
    };
    std::vector<Shown> cells;
    // Captures status by reference, so that a missing stock picture raises the command's status
    // while the sheet is still made.
    auto stock = [&](THUMBNAIL& record, WORD type, const char* what) {
        if (!GLIMGetStockThumbnail(&record, type)) {
            complain(std::string("glim32.dll gives no stock thumbnail ") + what);
            status = worse(status, kSomethingSkipped);
        }
    };
    // Folders come first here as in the listing, which keeps the cells in the order of the
    // entries.
    for (const Entry& e : entries) {
        if (!e.folder()) continue;
        cells.push_back({e.name, {}});
        stock(cells.back().record, GLIM_DRIVETREE, "DRIVETREE");
    }
    for (const Picture& p : picturesOf(entries)) {
        cells.push_back({p.entry.name, {}});
        // This reference points into the vector and holds only until the next push_back, so it is
        // taken anew for each picture.
        THUMBNAIL& record = cells.back().record;
        bool read = false;
        const bool encrypted = (p.entry.attributes & FILE_ATTRIBUTE_ENCRYPTED) != 0;
        // A picture that was refused its thumbnail file is not read: SUN.PNG would otherwise
        // appear with the image of SUN.JPG. Encrypted pictures are not looked up either, even if a
        // thumbnail file exists.
        if (p.problem.empty() && !encrypted) read = GLIMReadThumbnail(&record, p.thumbnail.c_str()) != 0;
        switch (cellFor(false, encrypted, read)) {
        case Cell::Encrypted: stock(record, GLIM_ENCRYPTED, "ENCRYPTED"); break;
        case Cell::NoThumbnail: stock(record, GLIM_NOTHUMBNAIL, "NOTHUMBNAIL"); break;
        // The record that was read stays in the cell as it is.
        default: break;
        }
    }

    const SheetGeometry geometry = sheetGeometry(static_cast<int>(cells.size()));
    Canvas canvas(geometry.width, geometry.height);
    if (!canvas) {
        complain("no drawing surface of " + std::to_string(geometry.width) + " x " + std::to_string(geometry.height));
        return kFailed;
    }
    canvas.fill(GetSysColor(COLOR_BTNFACE));
    HDC dc = canvas.dc();
    // The font has to be selected before the labels are measured below, since their width depends
    // on it. It is a stock object, so it is put back at the end but not deleted.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // With TA_CENTER the x given to TextOutA is the middle of the text, which is why the labels
    // are placed at half the cell width.
    SetTextAlign(dc, TA_TOP | TA_CENTER | TA_NOUPDATECP);
    {
        // The block ends the session before the old font returns and before the pixels are read
        // for saving.
        UpdateSession session(dc);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const CellOrigin origin = cellOrigin(static_cast<int>(i), geometry.columns);
            if (!GLIMDrawThumbnail(dc, &cells[i].record, static_cast<WORD>(origin.x + kImageInCellX),
                                   static_cast<WORD>(origin.y + kImageInCellY), GLIM_FRAME)) {
                complain(cells[i].name + ": the library could not draw its thumbnail");
                status = worse(status, kSomethingSkipped);
            }
            // shortened tries texts against this test, which measures them in the font in use.
            // Leaving 4 pixels free keeps a centred label at least 2 pixels from either edge of
            // its cell, so neighbouring names do not touch.
            const std::string label = shortened(cells[i].name, [&](const std::string& text) {
                SIZE extent;
                return GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent) &&
                       extent.cx <= kCellWidth - 4;
            });
            TextOutA(dc, origin.x + kCellWidth / 2, origin.y + kNameInCellY, label.c_str(), static_cast<int>(label.size()));
        }
    }
    SelectObject(dc, oldFont);
    if (!savePicture(o.output, canvas, geometry.width, geometry.height, 1)) return kFailed;
    std::printf("contact sheet of %zu entries: %s\n", cells.size(), fullPath(o.output).c_str());
    return status;
}

// ---------------------------------------------------------------- show, info

// Reads a thumbnail file through the library; names what is wrong otherwise.
bool readThumbnailFile(const std::string& path, THUMBNAIL& record) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        complain(path + ": no such file");
        return false;
    }
    // The folder test comes first, so the library is never asked to read a folder. The record
    // counts only when this returns true.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) || !GLIMReadThumbnail(&record, path.c_str())) {
        complain(path + ": not a thumbnail file");
        return false;
    }
    return true;
}

int commandShow(const std::vector<std::string>& args) {
    OutputOptions o;
    if (!parseOutputOptions("show", args, true, o)) return kFailed;
    if (!outputAllowed(o.output, o.replace)) return kFailed;
    Library library(0);
    THUMBNAIL record;
    // An input that is no thumbnail gives status 1, whereas bad arguments and output trouble give
    // 2.
    if (!readThumbnailFile(o.positional[0], record)) return kSomethingSkipped;
    Canvas canvas(GLIM_WIDTH, GLIM_HEIGHT);
    if (!canvas) {
        complain("no drawing surface");
        return kFailed;
    }
    int drawn;
    {
        // The canvas is exactly one thumbnail in size, so the image goes to 0, 0 and without the
        // frame the sheet asks for. Enlarging is left to savePicture. The result is kept outside
        // the block so that the session has ended before it is judged.
        UpdateSession session(canvas.dc());
        drawn = GLIMDrawThumbnail(canvas.dc(), &record, 0, 0, 0);
    }
    if (!drawn) {
        complain(o.positional[0] + ": the library could not draw it");
        return kFailed;
    }
    if (!savePicture(o.output, canvas, GLIM_WIDTH, GLIM_HEIGHT, o.scale)) return kFailed;
    std::printf("%s\n", fullPath(o.output).c_str());
    return kAllDone;
}

// A text field as it stands up to its terminator, with what does not print escaped.
std::string printable(const char* field, std::size_t size) {
    std::string out;
    std::size_t i = 0;
    for (; i < size && field[i]; ++i) {
        // Without the cast a byte of 0x80 or more could be negative, pass as a control character
        // and print as more than two hex digits.
        unsigned char c = static_cast<unsigned char>(field[i]);
        // Quote and backslash are escaped as well, so that the surrounding quotes and the escapes
        // stay unambiguous: a quote prints as \x22, a backslash as \x5C.
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out = "\"" + out + "\"";
    // The loop reached the end of the field without meeting a zero. The bound on i is what keeps
    // it from reading on into the next field.
    if (i == size) out += " (no terminator)";
    return out;
}

int commandInfo(const std::vector<std::string>& args) {
    if (args.empty()) {
        complain("info: name at least one .GLM file");
        return kFailed;
    }
    Library library(0);
    int status = kAllDone;
    for (const std::string& path : args) {
        THUMBNAIL record;
        if (!readThumbnailFile(path, record)) {
            status = worse(status, kSomethingSkipped);
            continue;
        }
        // Reduced to 16 bits without a sign, so that the format below prints exactly four digits
        // and the comparisons work on the plain value.
        const unsigned version = static_cast<unsigned short>(record.version);
        std::printf("%s\n", path.c_str());
        // The precision stops after four characters, so the identifier needs no terminator.
        std::printf("  identifier  %.4s\n", record.id);
        std::printf("  version     0x%04X%s\n", version,
                    version == GLIM_VERSION ? " (current)" : version == GLIM_OLDVERSION ? " (old)" : " (unknown, read as current)");
        // Judged by the version in the record after reading, so this relies on GLIMReadThumbnail
        // leaving the file's old number there. commandUpgrade relies on the same.
        std::printf("  converted   %s\n", version == GLIM_OLDVERSION
                                               ? "yes: reading maps its pixels to the current palette (glim upgrade rewrites it)"
                                               : "no");
        std::printf("  comments    %s\n", printable(record.comments, sizeof record.comments).c_str());
        std::printf("  keywords    %s\n", printable(record.keywords, sizeof record.keywords).c_str());
    }
    return status;
}

// ---------------------------------------------------------------- upgrade

// Writes the converted record beside the old file first and moves it over
// only once it is whole, so a failed write loses nothing; the old file's
// date stays, so a thumbnail older than its picture still counts as stale.
bool rewriteInCurrentVersion(const std::string& path, THUMBNAIL& record, const FILETIME& written) {
    std::string fresh;
    // Starts at the process number and counts up until a name is free, so no existing file is
    // overwritten: SUN.GLM becomes SUN.upgrade-1234.GLM in process 1234. The last four characters
    // are cut as the extension, so the path must have one of that length. Staying in the same
    // folder lets the move below be a rename on one volume.
    for (unsigned n = GetCurrentProcessId();; ++n) {
        fresh = path.substr(0, path.size() - 4) + ".upgrade-" + std::to_string(n) + ".GLM";
        if (GetFileAttributesA(fresh.c_str()) == INVALID_FILE_ATTRIBUTES) break;
    }
    if (!GLIMWriteThumbnail(&record, fresh.c_str())) {
        // Removes whatever a failed write may have left, so that no stray .GLM file stays in the
        // folder.
        DeleteFileA(fresh.c_str());
        return false;
    }
    if (!MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(fresh.c_str());
        return false;
    }
    // Setting a date needs only the right to write attributes, not access to the contents. The two
    // null pointers below leave the creation and access times unchanged.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        SetFileTime(file, nullptr, nullptr, &written);
        CloseHandle(file);
    }
    return true;
}

int commandUpgrade(const std::vector<std::string>& args) {
    if (args.empty()) {
        complain("upgrade: name at least one folder");
        return kFailed;
    }
    Library library(0);
    int status = kAllDone;
    std::size_t upgraded = 0, current = 0, skipped = 0;
    for (const std::string& folder : args) {
        std::vector<Entry> entries;
        // The listing is complete before the first rewrite, so the temporary .GLM files made on
        // the way are not visited themselves.
        if (!listFolder(fullPath(folder), entries)) {
            complain(folder + ": no such folder");
            status = kFailed;
            continue;
        }
        for (const Entry& e : entries) {
            if (e.folder() || !isThumbnailName(e.name)) continue;
            THUMBNAIL record;
            if (!GLIMReadThumbnail(&record, e.path.c_str())) {
                complain(e.path + ": not a thumbnail file; left alone");
                ++skipped;
                continue;
            }
            // Everything but the old version is left alone, so a file with an unknown number is
            // counted as current.
            if (record.version != GLIM_OLDVERSION) {
                ++current;
                continue;
            }
            FILETIME written;
            // Undoes ticks: the cast keeps the low 32 bits, the shift below brings down the high
            // ones.
            written.dwLowDateTime = static_cast<DWORD>(e.written);
            written.dwHighDateTime = static_cast<DWORD>(e.written >> 32);
            if (!rewriteInCurrentVersion(e.path, record, written)) {
                complain(e.path + ": cannot be rewritten; left as it was");
                ++skipped;
                continue;
            }
            ++upgraded;
        }
    }
    std::printf("upgraded %zu thumbnail files, %zu already current, %zu skipped\n", upgraded, current, skipped);
    if (skipped) status = worse(status, kSomethingSkipped);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program name, so args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // Help that was asked for goes to standard output with status 0. A call without arguments
        // is an error, so the same text goes to standard error with status 2 and does not end up
        // in redirected output.
        std::fputs(kHelp, args.empty() ? stderr : stdout);
        return args.empty() ? kFailed : kAllDone;
    }
    const std::string command = args[0];
    // The commands receive only what follows their name, so that their parsing can start at index
    // 0.
    args.erase(args.begin());
    if (command == "make") return commandMake(args);
    if (command == "sheet") return commandSheet(args);
    if (command == "show") return commandShow(args);
    if (command == "info") return commandInfo(args);
    if (command == "upgrade") return commandUpgrade(args);
    complain("unknown command " + command + "; see glim --help");
    return kFailed;
}
