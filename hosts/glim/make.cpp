// glim make: thumbnails made for the pictures of folders, decoded on worker
// threads and written through the library on this one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include <windows.h>

#include "codecs.h"
#include "commands.h"
#include "folders.h"
#include "library.h"
#include "pool.h"
#include "rules.h"
#include "session.h"
#include "status.h"
#include "undecodable.h"
#include "system_walk.h"
#include "wording.h"

namespace glimcommand {

namespace {

// One worker per processor; from five processors up, one fewer: the
// thread that writes the thumbnails (and, under Wine, the server that
// every file call goes through) would otherwise wait behind the workers
// for a processor, and the workers for it.
unsigned defaultWorkers() {
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    return processors > 4 ? processors - 1 : processors;
}

struct MakeOptions {
    bool force = false;
    unsigned threads = defaultWorkers();
    WalkOptions walk;
    std::vector<std::string> folders;
};

bool parseMakeOptions(const Arguments& args, MakeOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--force") {
            options.force = true;
        } else if (args[i] == "--recursive" || args[i] == "-r") {
            options.walk.recursive = true;
        } else if (args[i] == "--all") {
            options.walk.all = true;
        } else if (args[i] == "--threads") {
            int n = 0;
            if (i + 1 == args.size()) {
                complain("make: --threads needs a value, 1 to 64");
                return false;
            }
            if (!parseNumber(args[++i], 1, 64, n)) {
                complain("make: --threads takes a whole number from 1 to 64, not " + args[i]);
                return false;
            }
            options.threads = static_cast<unsigned>(n);
        } else if (args[i].rfind("-", 0) == 0) {
            complain("make: unknown option " + args[i] + "; see glim make --help");
            return false;
        } else {
            options.folders.push_back(args[i]);
        }
    }
    if (options.folders.empty()) {
        complain("make: name at least one folder");
        return false;
    }
    if (options.walk.all && !options.walk.recursive) {
        complain("make: --all goes with --recursive: it takes hidden and system folders below in too");
        return false;
    }
    return true;
}

// A picture whose thumbnail is to be made, and its stamp: its size and
// last-write time as they were before it was decoded.  A picture whose
// stamp is not the same after decoding changed meanwhile, and what was
// decoded may be the picture it replaced.
struct Task {
    hosts::Picture picture;
    std::uint64_t size = 0, written = 0;
    int decodings = 0;
};

// A folder that holds folders and no pictures, named without --recursive.
struct FoldersOnly {
    std::string folder;
    std::size_t below;
};

struct Work {
    std::vector<Task> tasks;
    std::size_t upToDate = 0, skipped = 0;
    std::vector<FoldersOnly> foldersOnly;
    UndecodablePictures undecodable;
};

// Why the picture gets no thumbnail before it is decoded, or the empty
// string.  (Whether its thumbnail file holds a thumbnail is read only
// when it is to be written over: see writeIfUnchanged.)
std::string reasonToSkip(const hosts::Picture& p, bool& upToDate, bool force) {
    upToDate = false;
    if (!p.problem.empty()) return p.problem;
    std::string refused = nameWindowsRefuses(p.entry.name);
    if (!refused.empty()) return refused;
    if (p.entry.size == 0) return "the file is empty";
    if (!p.listedThumbnail) return std::string();
    const hosts::Entry& existing = *p.listedThumbnail;
    if (existing.folder()) return p.thumbnail + " is a folder, not a thumbnail file; left alone";
    upToDate = !imaging::thumbnailWanted(force, true, existing.written, p.entry.written);
    return std::string();
}

// The listed thumbnail file of the picture, which is to be written over,
// holds a thumbnail: only a thumbnail is written over.  An empty file is
// what a write cut short leaves: nothing to lose.
bool holdsThumbnailOrNothing(const hosts::Picture& p) {
    THUMBNAIL record;
    return p.listedThumbnail->size == 0 || GLIMReadThumbnail(&record, p.thumbnail.c_str());
}

void gather(ListedFolder& folder, const imaging::Formats& formats, const MakeOptions& options, Work& work) {
    const std::vector<hosts::Picture> pictures = hosts::picturesOf(folder.entries, formats);
    if (pictures.empty() && !options.walk.recursive) {
        const std::size_t below = foldersToEnter(folder.entries, options.walk);
        if (below) work.foldersOnly.push_back({folder.given, below});
    }
    for (const hosts::Picture& p : pictures) {
        // One photograph with its JPEG, which makes the thumbnail.
        if (!p.pairedWith.empty()) continue;
        if (p.undecodableKind && p.problem.empty()) {
            work.undecodable.add(p.undecodableKind, p.entry.path);
            ++work.skipped;
            continue;
        }
        bool upToDate = false;
        const std::string reason = reasonToSkip(p, upToDate, options.force);
        if (!reason.empty()) {
            complain(p.entry.path + ": skipped, " + reason);
            ++work.skipped;
        } else if (upToDate) {
            ++work.upToDate;
        } else {
            work.tasks.push_back({p, p.entry.size, p.entry.written, 0});
        }
    }
}

// The picture's stamp now; false when it is gone.
bool stampOf(const std::string& path, std::uint64_t& size, std::uint64_t& written) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    written = hosts::ticks(data.ftLastWriteTime);
    return true;
}

std::string folderOf(const hosts::Picture& p) {
    return p.entry.path.substr(0, p.entry.path.size() - p.entry.name.size() - 1);
}

// Thumbnails that the system refused to write, each named once per folder
// and reason, the rest counted: a read-only folder of 5,000 pictures is
// two lines, not 5,000.
class RefusedWrites {
public:
    // problem as writeThumbnail gives it; false when it is no refusal.
    bool add(const hosts::Picture& p, const std::string& problem) {
        static const char kRefused[] = "cannot be written: ";
        if (problem.rfind(kRefused, 0) != 0) return false;
        const std::string reason = problem.substr(sizeof kRefused - 1);
        if (first_.empty()) first_ = reason;
        ++count_;
        if (more_[{folderOf(p), reason}]++ == 0) complain(p.thumbnail + ": " + problem);
        return true;
    }
    std::size_t count() const { return count_; }
    const std::string& first() const { return first_; }
    void printMore() const {
        for (const auto& m : more_)
            if (m.second > 1)
                complain(m.first.first + ": " + counted(m.second - 1, "more thumbnail") + " cannot be written there: " +
                         m.first.second);
    }

private:
    std::size_t count_ = 0;
    std::string first_;
    std::map<std::pair<std::string, std::string>, std::size_t> more_;
};

enum class Written { Done, Skipped, Again };

// Writes the thumbnail of the task's picture as decoded, if the file
// decoded was the one listed and is still there, dated with its stamp;
// Again when the picture changed meanwhile and is to be decoded once more
// as it is now (three times at most).  Names what went wrong.  A listed
// thumbnail file is read here, just before it is written over, not when
// the folder is gathered: read one after the other there, the files of a
// folder kept every worker waiting.
Written writeIfUnchanged(Task& task, const imaging::Rendered& rendered, hosts::NewThumbnailFiles& files,
                         RefusedWrites& refused) {
    const hosts::Picture& p = task.picture;
    std::uint64_t size = 0, written = 0;
    if (!stampOf(p.entry.path, size, written)) {
        complain(p.entry.path + ": skipped, it was moved or deleted while it was read");
        return Written::Skipped;
    }
    // The file decoded, or the one there now, is not the one listed (or
    // last seen): decoded again as it is now, and dated as that.
    const bool decodedOther = rendered.read.size != task.size || rendered.read.written != task.written;
    if (decodedOther || size != task.size || written != task.written) {
        task.size = size;
        task.written = written;
        if (task.decodings < 3) return Written::Again;
        complain(p.entry.path + ": skipped, it changed each of the 3 times it was read; the next glim make makes "
                                "its thumbnail");
        return Written::Skipped;
    }
    if (p.listedThumbnail && !holdsThumbnailOrNothing(p)) {
        complain(p.entry.path + ": skipped, " + p.thumbnail + " is not a thumbnail file; left alone");
        return Written::Skipped;
    }
    THUMBNAIL record = hosts::thumbnailRecord(p.entry.name, rendered);
    const hosts::Result<void> done =
        p.listedThumbnail
            ? hosts::writeThumbnail(record, p.thumbnail, task.written)
            : files.write(record, p.thumbnail, task.written, hosts::NewThumbnailFiles::IfThere::LeftAlone);
    if (done) return Written::Done;
    if (!refused.add(p, done.reason())) complain(p.thumbnail + ": " + done.reason());
    return Written::Skipped;
}

}  // namespace

int commandMake(const Arguments& args) {
    const auto start = std::chrono::steady_clock::now();
    MakeOptions options;
    if (!parseMakeOptions(args, options)) return kFailed;
    hosts::Library library(0);
    imaging::Palette palette;
    if (!loadPalette(palette)) return kFailed;

    const imaging::Formats formats = imaging::readableFormats();
    Work work;
    const WalkCounts walked =
        walkFolders(options.folders, options.walk, [&](ListedFolder& folder) { gather(folder, formats, options, work); });
    if (walked.listed == 0) return kFailed;

    std::vector<RenderJob> jobs;
    for (const Task& t : work.tasks) jobs.push_back({t.picture.entry.path, t.size});
    std::size_t made = 0, reduced = 0, handled = 0;
    hosts::NewThumbnailFiles files;
    RefusedWrites refused;
    ProgressLine progress;
    if (!jobs.empty()) {
        progress.show("0 / " + counted(jobs.size(), "picture"));
        RenderPool pool(jobs, palette, static_cast<unsigned>(std::min<std::size_t>(options.threads, jobs.size())));
        for (std::size_t outstanding = jobs.size(); outstanding > 0; --outstanding) {
            const Outcome outcome = pool.next();
            Task& task = work.tasks[outcome.index];
            const hosts::Picture& p = task.picture;
            ++task.decodings;
            if (progress.due())
                progress.show(grouped(handled) + " / " + counted(jobs.size(), "picture") + "  " +
                              std::to_string(static_cast<long>(handled / std::max(secondsSince(start), 1e-3))) +
                              " pictures/s");
            if (!outcome.rendered.ok) {
                complain(p.entry.path + ": skipped, cannot be decoded: " + outcome.rendered.reason);
                ++work.skipped;
                ++handled;
                continue;
            }
            const Written result = writeIfUnchanged(task, outcome.rendered, files, refused);
            if (result == Written::Again) {
                pool.again(outcome.index);
                ++outstanding;
                continue;
            }
            ++handled;
            if (result == Written::Skipped) {
                ++work.skipped;
                continue;
            }
            ++made;
            if (outcome.rendered.scaledDecoding) ++reduced;
        }
    }
    progress.clear();
    refused.printMore();
    // Pictures and not one thumbnail that is right: the reasons are named above.
    const bool nothingDone = made + work.upToDate == 0 && work.skipped > 0;
    if (nothingDone && refused.count() > 0) complain("no thumbnail could be written: " + refused.first());
    const double elapsed = secondsSince(start);
    const bool onlyFolders = work.foldersOnly.size() == walked.listed;
    for (const FoldersOnly& f : work.foldersOnly)
        std::printf("%s: no pictures here; %s below: use --recursive\n", f.folder.c_str(),
                    counted(f.below, "folder").c_str());
    if (!onlyFolders && !nothingDone) {
        const std::string where =
            options.walk.recursive || walked.listed > 1 ? " in " + counted(walked.listed, "folder") : std::string();
        std::printf("made %s%s (%s decoded at reduced scale), %s up to date, %s skipped; %.2f s, %.1f pictures/s\n",
                    counted(made, "thumbnail").c_str(), where.c_str(), grouped(reduced).c_str(),
                    grouped(work.upToDate).c_str(), grouped(work.skipped).c_str(), elapsed,
                    elapsed > 0 ? made / elapsed : 0.0);
    }
    work.undecodable.print("no thumbnail made");
    if (nothingDone) return kFailed;
    if (work.skipped || walked.unlisted) return kSomethingSkipped;
    return kAllDone;
}

}  // namespace glimcommand
