// glim make: thumbnails made for the pictures of folders, decoded on worker
// threads and written through the library on this one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "codecs.h"
#include "commands.h"
#include "folder.h"
#include "pool.h"
#include "rules.h"
#include "session.h"
#include "status.h"
#include "undecodable.h"

namespace glimcommand {

namespace {

struct MakeOptions {
    bool force = false;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> folders;
};

bool parseMakeOptions(const Arguments& args, MakeOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            options.force = true;
        } else if (args[i] == "--threads") {
            if (i + 1 == args.size()) {
                complain("make: --threads needs a value, 1 to 64");
                return false;
            }
            int n = std::atoi(args[++i].c_str());
            if (n < 1 || n > 64) {
                complain("make: --threads takes 1 to 64");
                return false;
            }
            options.threads = static_cast<unsigned>(n);
        } else if (args[i].rfind("-", 0) == 0) {
            complain("make: unknown option " + args[i] + "; see glim --help");
            return false;
        } else {
            options.folders.push_back(args[i]);
        }
    }
    if (options.folders.empty()) {
        complain("make: name at least one folder");
        return false;
    }
    return true;
}

// The pictures whose thumbnails are to be made, largest first so that no
// big photograph is left to one thread at the end.  Counts the ones that
// are up to date or must be skipped, naming each skipped one, and gathers
// the ones that no decoder here reads.
struct Work {
    std::vector<Picture> pictures;
    std::size_t upToDate = 0, skipped = 0, foldersListed = 0;
    UndecodablePictures undecodable;
    int status = kAllDone;
};

Work findWork(const MakeOptions& options, const imaging::Formats& formats) {
    Work work;
    for (const std::string& folder : options.folders) {
        std::vector<Entry> entries;
        const std::string problem = listFolder(folder, entries);
        if (!problem.empty()) {
            complain(folder + ": " + problem);
            work.status = kSomethingSkipped;
            continue;
        }
        ++work.foldersListed;
        for (Picture& p : picturesOf(entries, formats)) {
            if (!p.problem.empty()) {
                complain(p.entry.path + ": skipped, " + p.problem);
                ++work.skipped;
                continue;
            }
            if (p.undecodableKind) {
                work.undecodable.add(p.undecodableKind, p.entry.path);
                ++work.skipped;
                continue;
            }
            WIN32_FILE_ATTRIBUTE_DATA existing;
            const bool exists = GetFileAttributesExA(p.thumbnail.c_str(), GetFileExInfoStandard, &existing) != 0;
            if (exists) {
                THUMBNAIL record;
                if ((existing.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
                    !GLIMReadThumbnail(&record, p.thumbnail.c_str())) {
                    complain(p.entry.path + ": skipped, " + p.thumbnail + " is not a thumbnail file; left alone");
                    ++work.skipped;
                    continue;
                }
            }
            if (!imaging::thumbnailWanted(options.force, exists, exists ? ticks(existing.ftLastWriteTime) : 0,
                                          p.entry.written)) {
                ++work.upToDate;
                continue;
            }
            work.pictures.push_back(p);
        }
    }
    std::stable_sort(work.pictures.begin(), work.pictures.end(),
                     [](const Picture& a, const Picture& b) { return a.entry.size > b.entry.size; });
    return work;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The progress line on standard error, rewritten in place at most twice a
// second and ended before any other message so that each starts a line.
class ProgressLine {
public:
    explicit ProgressLine(std::size_t total) : total_(total) {}

    void show(std::size_t handled, double elapsed) {
        if (elapsed - lastShown_ < 0.5) return;
        lastShown_ = elapsed;
        shown_ = true;
        std::fprintf(stderr, "\r%zu / %zu  %.1f pictures/s ", handled, total_, handled / elapsed);
        std::fflush(stderr);
    }

    void end() {
        if (shown_) std::fputc('\n', stderr);
        shown_ = false;
    }

private:
    std::size_t total_;
    double lastShown_ = 0;
    bool shown_ = false;
};

// The text cut to the field, never inside a UTF-8 character.
void setText(char (&field)[GLIM_TEXTSIZE], const std::string& text) {
    std::size_t keep = std::min(text.size(), sizeof field - 1);
    if (keep < text.size())
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), keep);
}

// Writes the record through the library and gives the file its picture's
// last-write time, by which the next run sees whether the picture changed.
// Empty when done, otherwise why not.
std::string writeThumbnail(THUMBNAIL& record, const Picture& p) {
    SetLastError(ERROR_SUCCESS);
    if (!GLIMWriteThumbnail(&record, p.thumbnail.c_str())) {
        const DWORD error = GetLastError();
        return "cannot be written: " + (error == ERROR_SUCCESS ? std::string("the library gives no reason")
                                                                : imaging::describe(HRESULT_FROM_WIN32(error)));
    }
    const FILETIME written{static_cast<DWORD>(p.entry.written), static_cast<DWORD>(p.entry.written >> 32)};
    HANDLE file = CreateFileA(p.thumbnail.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    const bool dated = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, nullptr, &written);
    const DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!dated)
        return "written, but it cannot be given its picture's date (" + imaging::describe(HRESULT_FROM_WIN32(error)) +
               "), so it will be made again";
    return std::string();
}

}  // namespace

int commandMake(const Arguments& args) {
    MakeOptions options;
    if (!parseMakeOptions(args, options)) return kFailed;
    Library library(0);
    imaging::Palette palette;
    if (!loadPalette(palette)) return kFailed;

    Work work = findWork(options, imaging::readableFormats(imaging::Wic()));
    if (work.foldersListed == 0) return kFailed;
    std::vector<std::string> paths;
    for (const Picture& p : work.pictures) paths.push_back(p.entry.path);

    const auto start = std::chrono::steady_clock::now();
    std::size_t made = 0, reduced = 0;
    ProgressLine progress(paths.size());
    if (!paths.empty()) {
        RenderPool pool(paths, palette, static_cast<unsigned>(std::min<std::size_t>(options.threads, paths.size())));
        for (std::size_t handled = 1; handled <= paths.size(); ++handled) {
            const Outcome outcome = pool.next();
            const Picture& p = work.pictures[outcome.index];
            if (!outcome.rendered.ok) {
                progress.end();
                complain(p.entry.path + ": skipped, cannot be decoded: " + outcome.rendered.reason);
                ++work.skipped;
                continue;
            }
            THUMBNAIL record;
            std::memset(&record, 0, sizeof record);
            char size[64];
            std::snprintf(size, sizeof size, ", %d x %d", outcome.rendered.original.width,
                          outcome.rendered.original.height);
            setText(record.comments, p.entry.name + size);
            std::memcpy(record.bitmap, outcome.rendered.image.data(), sizeof record.bitmap);
            const std::string problem = writeThumbnail(record, p);
            if (!problem.empty()) {
                progress.end();
                complain(p.thumbnail + ": " + problem);
                ++work.skipped;
                continue;
            }
            ++made;
            if (outcome.rendered.scaledDecoding) ++reduced;
            progress.show(handled, secondsSince(start));
        }
    }
    progress.end();
    const double elapsed = secondsSince(start);
    std::printf("made %zu thumbnails (%zu decoded at reduced scale), %zu up to date, %zu skipped; "
                "%.2f s, %.1f pictures/s\n",
                made, reduced, work.upToDate, work.skipped, elapsed, elapsed > 0 ? made / elapsed : 0.0);
    work.undecodable.print("no thumbnail made");
    int status = work.status;
    if (work.skipped) status = worse(status, kSomethingSkipped);
    return status;
}

}  // namespace glimcommand
