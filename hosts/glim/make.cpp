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
#include "folders.h"
#include "library.h"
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

// The pictures whose thumbnails are to be made (the pool decides their
// order, costliest first).  Counts the ones that
// are up to date or must be skipped, naming each skipped one, and gathers
// the ones that no decoder here reads.
struct Work {
    std::vector<hosts::Picture> pictures;
    std::size_t upToDate = 0, skipped = 0, foldersListed = 0;
    UndecodablePictures undecodable;
    int status = kAllDone;
};

Work findWork(const MakeOptions& options, const imaging::Formats& formats) {
    Work work;
    for (const std::string& folder : options.folders) {
        const hosts::Result<std::vector<hosts::Entry>> listed = hosts::listFolder(folder);
        if (!listed) {
            complain(folder + ": " + listed.reason());
            work.status = kSomethingSkipped;
            continue;
        }
        ++work.foldersListed;
        for (hosts::Picture& p : hosts::picturesOf(listed.value(), formats)) {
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
            if (!imaging::thumbnailWanted(options.force, exists, exists ? hosts::ticks(existing.ftLastWriteTime) : 0,
                                          p.entry.written)) {
                ++work.upToDate;
                continue;
            }
            work.pictures.push_back(p);
        }
    }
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

}  // namespace

int commandMake(const Arguments& args) {
    MakeOptions options;
    if (!parseMakeOptions(args, options)) return kFailed;
    hosts::Library library(0);
    imaging::Palette palette;
    if (!loadPalette(palette)) return kFailed;

    Work work = findWork(options, imaging::readableFormats(imaging::Wic()));
    if (work.foldersListed == 0) return kFailed;
    std::vector<std::string> paths;
    for (const hosts::Picture& p : work.pictures) paths.push_back(p.entry.path);

    const auto start = std::chrono::steady_clock::now();
    std::size_t made = 0, reduced = 0;
    ProgressLine progress(paths.size());
    if (!paths.empty()) {
        RenderPool pool(paths, palette, static_cast<unsigned>(std::min<std::size_t>(options.threads, paths.size())));
        for (std::size_t handled = 1; handled <= paths.size(); ++handled) {
            const Outcome outcome = pool.next();
            const hosts::Picture& p = work.pictures[outcome.index];
            if (!outcome.rendered.ok) {
                progress.end();
                complain(p.entry.path + ": skipped, cannot be decoded: " + outcome.rendered.reason);
                ++work.skipped;
                continue;
            }
            THUMBNAIL record = hosts::thumbnailRecord(p.entry.name, outcome.rendered);
            const hosts::Result<void> written = hosts::writeThumbnail(record, p.thumbnail, p.entry.written);
            if (!written) {
                progress.end();
                complain(p.thumbnail + ": " + written.reason());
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
