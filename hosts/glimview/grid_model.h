// The grid's model: one folder's entries in the order the grid shows them,
// the selection, the thumbnails still to make and what became of those
// made.  No Windows call, so it is tested natively; the window class
// (thumbnail_grid.cpp) lists the folder, hands the jobs to the workers,
// writes what they make and draws.
//
// Every job carries its picture's stamp (size and last-write time) as the
// listing had it when the job was handed out.  A result is taken only while
// its stamp is the entry's and the picture still had it when the worker had
// decoded it; any other result is dropped and the picture made again, so
// that a picture changed under its worker never keeps the old picture's
// thumbnail.
#ifndef GLIMVIEW_GRID_MODEL_H
#define GLIMVIEW_GRID_MODEL_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grid_layout.h"

namespace glimview {

// What a picture is known by: a change of either means another picture.
struct Stamp {
    std::uint64_t size = 0;
    std::uint64_t written = 0;   // last write time, in file time units
    bool operator==(const Stamp& other) const { return size == other.size && written == other.written; }
    bool operator!=(const Stamp& other) const { return !(*this == other); }
};

enum class ThumbnailState {
    Folder,        // a subfolder: DRIVETREE
    Encrypted,     // ENCRYPTED, never decoded
    OnFile,        // up to date in its file or the cache
    Pending,       // still to be made by a worker
    Undecodable,   // NOTHUMBNAIL for good, with the reason
};

// A made thumbnail kept in memory rather than in its file: the window
// class's record, opaque here.
struct KeptRecord;

struct Entry {
    std::string name;
    bool isFolder = false;
    bool encrypted = false;
    std::uint64_t size = 0;
    std::uint64_t written = 0;        // last write time, in file time units
    std::string thumbnailPath;        // empty for folders
    // A file is at thumbnailPath: the listing found it, or the browser
    // wrote it.  One that is not is created under exactly its name.
    bool thumbnailFileExists = false;
    ThumbnailState state = ThumbnailState::Pending;
    std::string problem;              // why Undecodable
    int width = 0, height = 0;        // the picture's, once known
    // Its thumbnail file is not to be written: another picture of the same
    // name has it, or the path is none the library may write.  Made
    // thumbnails then stay in inMemory, as they do when the folder cannot be
    // written.
    bool memoryOnly = false;
    std::shared_ptr<KeptRecord> inMemory;
    // A camera raw file written beside this JPEG, whose thumbnail file they
    // share: one photograph, whose thumbnail the JPEG makes.  The entry is
    // never made itself; it shows what its JPEG's entry shows, and is made
    // from its own picture (in memory) only when the JPEG cannot give one.
    std::string pairedWith;

    Stamp stamp() const { return {size, written}; }
};

struct Listing {
    bool readable = false;
    std::string problem;              // why not readable
    std::vector<Entry> entries;       // subfolders first, then pictures, by name
};

// One thumbnail to make: the picture, and its stamp when the job was made.
struct MakeJob {
    unsigned generation = 0;   // the folder shown when it was made
    int index = -1;            // where the entry was then: a hint, the name decides
    std::string name;
    std::string picture;       // its full path
    Stamp stamp;
};

// What a worker made of a job, as the model takes it.
struct JobResult {
    MakeJob job;
    bool ok = false;
    std::string reason;         // why not, when not ok
    int width = 0, height = 0;  // the picture's, upright, when ok
    // The picture's stamp once it was decoded; none when it was gone by then.
    std::optional<Stamp> after;
};

// Whether a thumbnail record's comments (a field of size bytes) are those
// the hosts write for the picture called name: a thumbnail file that says
// so is the browser's own, to be removed with its picture; any other is not.
// Comments cut short to the field hold only the start of a long name, which
// pictures of that name with other extensions share: their thumbnail file
// is the same one, kept while any of them is listed.
bool commentsNamePicture(const char* comments, std::size_t size, const std::string& name);

// Whether a name that the folder's watch reports changed may be one of the
// grid's entries: neither a thumbnail file (those the browser writes among
// them) nor a name in a subfolder.
bool mayBeEntry(const std::string& changed);

// The folder that the status bar says was deleted when the grid goes from
// the folder `left` to `shown`: `left` itself, when it had been listed, is
// gone and lay below `shown`.  A tree removed from the bottom up takes the
// folders away one after another, and each parent the grid moves to may go
// before it could be listed: while the folder left is gone, the one
// reported before stays the one reported, so the message keeps naming the
// folder that was on show.  Empty when no folder is to be reported.
std::string deletedFolderToReport(const std::string& reportedBefore, const std::string& left, bool leftWasListed,
                                  bool leftIsGone, const std::string& shown);

class GridModel {
public:
    // Compares two names as the file system does: below, equal to or above 0.
    using CompareNames = std::function<int(const std::string&, const std::string&)>;
    // The order entries are shown in: true when a comes before b.
    using Order = std::function<bool(const Entry& a, const Entry& b)>;

    explicit GridModel(CompareNames compareNames);

    // The order the entries are kept and shown in, from now on; the
    // entries are sorted by it (stably) and the selection stays on its
    // entry.  The default: folders first, then by name.
    void setOrder(Order order);
    const Order& order() const { return order_; }

    // Shows listing as folder's (a new generation: results of earlier jobs
    // are dropped), selecting the entry called select, else the first.
    void load(const std::string& folder, Listing listing, const std::string& select = std::string());
    const std::string& folder() const { return folder_; }
    unsigned generation() const { return generation_; }
    bool readable() const { return readable_; }

    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<Entry>& entries() const { return entries_; }
    Entry& entry(int index) { return entries_[static_cast<std::size_t>(index)]; }
    const Entry& entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }
    // The entry called name, or -1.
    int find(const std::string& name) const;

    int selected() const { return selected_; }
    // -1 for none; anything else is clamped to the entries.
    void select(int index);
    std::string selectedName() const { return selected_ >= 0 ? entry(selected_).name : std::string(); }

    // The thumbnails still to make, those in visible first (see makingOrder).
    std::vector<MakeJob> jobs(GridLayout::Span visible) const;

    // What taking a result did.
    enum class Taken {
        Dropped,   // of another generation, or for an entry no longer waiting for it
        Remade,    // the picture changed under the job: it is to be made again
        Gone,      // the picture left the listing; a failure's reason is still the problem
        Failed,    // the entry cannot be made: Undecodable with the reason
        Made,      // the entry is OnFile: its record is to be written (or kept)
    };
    struct Outcome {
        Taken taken;
        int index;                   // the entry's, for Remade, Failed and Made; else -1
        std::vector<int> followers;  // the entries paired with it, which changed with it
    };
    Outcome take(const JobResult& result);

    // A made thumbnail kept in memory for the entry at index, and for the
    // entries paired with it.
    void keep(int index, std::shared_ptr<KeptRecord> record);
    // The thumbnail the entry at index showed from its file cannot be read
    // any more: it is to be made again, by its JPEG when it is paired.
    void lose(int index);

    // A name in the folder changed: now is what the name is now (none when
    // it is no longer a picture or folder here).  A changed picture is made
    // again whatever its thumbnail's date says; a picture paired with
    // another JPEG, or with none any more, has changed too.
    enum class Change { None, Added, Removed, Changed };
    struct Changed {
        Change change = Change::None;
        Entry was;   // the entry as it was, for Removed and Changed
    };
    Changed apply(const std::string& name, const std::optional<Entry>& now);

    // The thumbnails taken in this generation: made, and failed.
    int made() const { return made_; }
    int failed() const { return failed_; }
    int pending() const;

    // What went wrong with the folder (or with a picture that left it while
    // it was decoded), or empty.  A picture's own problem is not kept here:
    // it belongs to its entry, and goes with it when the picture is made.
    const std::string& problem() const { return problem_; }
    void setProblem(std::string problem) { problem_ = std::move(problem); }
    // "name: reason" for the selected picture while it cannot be made, or empty.
    std::string selectionProblem() const;

private:
    void follow(Entry& follower, const Entry* lead);
    std::vector<int> updateFollowers(const std::string& leadName, const Entry* lead);
    int insertionPoint(const Entry& entry) const;
    void reposition(int index);
    int resultIndex(const MakeJob& job) const;

    CompareNames compareNames_;
    Order order_;
    std::string folder_;
    bool readable_ = false;
    unsigned generation_ = 0;
    std::vector<Entry> entries_;
    int selected_ = -1;
    bool anyFollowers_ = false;   // some entry is or was paired with another in this generation
    int made_ = 0, failed_ = 0;
    std::string problem_;
};

}  // namespace glimview

#endif
