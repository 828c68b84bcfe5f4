// The grid's model: results taken only for the picture they were made
// from, changes to the folder, the selection and the order.
#include <gtest/gtest.h>

#include <strings.h>

#include <functional>
#include <memory>

#include "grid_model.h"

using namespace glimview;

// The window class's kept record, opaque to the model: here only its identity matters.
struct glimview::KeptRecord {
    int unused = 0;
};

namespace {

int compareNames(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()); }

Entry picture(const std::string& name, std::uint64_t size, std::uint64_t written,
              ThumbnailState state = ThumbnailState::Pending) {
    Entry e;
    e.name = name;
    e.size = size;
    e.written = written;
    e.state = state;
    e.thumbnailPath = "C:\\PICS\\" + name.substr(0, name.rfind('.')) + ".GLM";
    return e;
}

Entry folder(const std::string& name) {
    Entry e;
    e.name = name;
    e.isFolder = true;
    e.state = ThumbnailState::Folder;
    return e;
}

Listing listingOf(std::vector<Entry> entries) {
    Listing listing;
    listing.readable = true;
    listing.entries = std::move(entries);
    return listing;
}

std::vector<std::string> names(const GridModel& model) {
    std::vector<std::string> out;
    for (const Entry& e : model.entries()) out.push_back(e.name);
    return out;
}

JobResult made(const MakeJob& job, std::optional<Stamp> after, bool ok = true, const std::string& reason = "") {
    JobResult r;
    r.job = job;
    r.ok = ok;
    r.reason = reason;
    r.width = 640;
    r.height = 480;
    r.after = after;
    return r;
}

const MakeJob& jobFor(const std::vector<MakeJob>& jobs, const std::string& name) {
    for (const MakeJob& job : jobs)
        if (job.name == name) return job;
    ADD_FAILURE() << "no job for " << name;
    return jobs.front();
}

constexpr GridLayout::Span kAllVisible{0, 1000};

// A large picture is being decoded when a small one is renamed over it, as
// editors save: the decoded image may be the old picture's, so the result
// must not be kept, and the thumbnail that is kept must be the new one's,
// made from a job that carries the new stamp.
TEST(GridModelResults, APictureReplacedWhileItIsDecodedIsMadeAgainFromTheNewPicture) {
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({picture("a.tif", 432000000, 100), picture("b.png", 900, 200),
                                      picture("c.png", 900, 300)}));
    const std::vector<MakeJob> first = model.jobs(kAllVisible);
    ASSERT_EQ(first.size(), 3u);
    const MakeJob big = jobFor(first, "a.tif");
    EXPECT_EQ(big.stamp, (Stamp{432000000, 100}));
    EXPECT_EQ(big.picture, "C:\\PICS\\a.tif");

    // Replaced while in the worker's hands; the worker sees the new stamp
    // once it has decoded, before the folder watch is heard of.
    const Stamp replaced{5000, 900};
    const GridModel::Outcome outcome = model.take(made(big, replaced));
    EXPECT_EQ(outcome.taken, GridModel::Taken::Remade);
    const int index = model.find("a.tif");
    EXPECT_EQ(outcome.index, index);
    EXPECT_EQ(model.entry(index).state, ThumbnailState::Pending);
    EXPECT_EQ(model.made(), 0);

    // The job handed out again carries the new stamp; the watch's news of
    // the same change is no change any more.
    const MakeJob again = jobFor(model.jobs(kAllVisible), "a.tif");
    EXPECT_EQ(again.stamp, replaced);
    Entry now = picture("a.tif", replaced.size, replaced.written);
    EXPECT_EQ(model.apply("a.tif", now).change, GridModel::Change::None);

    // A late duplicate of the old job is still no thumbnail of this picture.
    EXPECT_EQ(model.take(made(big, Stamp{432000000, 100})).taken, GridModel::Taken::Dropped);
    EXPECT_EQ(model.entry(index).state, ThumbnailState::Pending);

    // Made from the new picture: kept, and the stamp it is dated with is
    // the picture's as it is now.
    EXPECT_EQ(model.take(made(again, replaced)).taken, GridModel::Taken::Made);
    EXPECT_EQ(model.entry(index).state, ThumbnailState::OnFile);
    EXPECT_EQ(model.entry(index).stamp(), again.stamp);
    EXPECT_EQ(model.made(), 1);
}

TEST(GridModelResults, AChangeHeardBeforeTheResultDropsTheResult) {
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({picture("a.jpg", 10, 100), picture("b.jpg", 20, 200)}));
    const MakeJob old = jobFor(model.jobs(kAllVisible), "a.jpg");
    // The thumbnail was up to date (made meanwhile) and the picture is rewritten.
    EXPECT_EQ(model.apply("a.jpg", picture("a.jpg", 11, 150, ThumbnailState::OnFile)).change,
              GridModel::Change::Changed);
    EXPECT_EQ(model.entry(0).state, ThumbnailState::Pending) << "remade whatever its thumbnail's date says";
    // The worker read the file before it changed: its result carries the old
    // stamp both before and after.
    EXPECT_EQ(model.take(made(old, Stamp{10, 100})).taken, GridModel::Taken::Dropped);
    EXPECT_EQ(model.entry(0).state, ThumbnailState::Pending);
    EXPECT_EQ(jobFor(model.jobs(kAllVisible), "a.jpg").stamp, (Stamp{11, 150}));
}

TEST(GridModelResults, FailuresGenerationsAndPicturesGone) {
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({picture("a.jpg", 10, 100), picture("b.jpg", 20, 200), picture("c.jpg", 30, 300)}));
    const std::vector<MakeJob> jobs = model.jobs(kAllVisible);

    // Undecodable: for good, with its reason.
    const GridModel::Outcome failed = model.take(made(jobFor(jobs, "b.jpg"), Stamp{20, 200}, false, "damaged JPEG data"));
    EXPECT_EQ(failed.taken, GridModel::Taken::Failed);
    EXPECT_EQ(model.entry(failed.index).state, ThumbnailState::Undecodable);
    EXPECT_EQ(model.entry(failed.index).problem, "damaged JPEG data");
    EXPECT_EQ(model.problem(), "") << "a picture's problem is its entry's, not the folder's";
    EXPECT_EQ(model.failed(), 1);
    EXPECT_EQ(model.made(), 0);
    // A second result for an entry no longer waiting changes nothing.
    EXPECT_EQ(model.take(made(jobFor(jobs, "b.jpg"), Stamp{20, 200})).taken, GridModel::Taken::Dropped);
    EXPECT_EQ(model.entry(failed.index).state, ThumbnailState::Undecodable);

    // Deleted while it was decoded and gone from the listing: nothing to
    // keep, but what became of it is said.
    EXPECT_EQ(model.apply("c.jpg", std::nullopt).change, GridModel::Change::Removed);
    EXPECT_EQ(model.take(made(jobFor(jobs, "c.jpg"), std::nullopt, false, "deleted while its thumbnail was being made"))
                  .taken,
              GridModel::Taken::Gone);
    EXPECT_EQ(model.problem(), "c.jpg: deleted while its thumbnail was being made");

    // Another folder shown since: the old folder's results are dropped,
    // even for a picture of the same name.
    model.load("C:\\OTHER", listingOf({picture("a.jpg", 10, 100)}));
    EXPECT_EQ(model.take(made(jobFor(jobs, "a.jpg"), Stamp{10, 100})).taken, GridModel::Taken::Dropped);
    EXPECT_EQ(model.entry(0).state, ThumbnailState::Pending);
    EXPECT_EQ(model.made() + model.failed(), 0);
    EXPECT_EQ(model.problem(), "");
}

// A picture's problem is said while it is selected, and goes when the
// selection moves on or when the picture, replaced, is made.
TEST(GridModelResults, ThePictureProblemFollowsTheSelectionAndGoesOnceThePictureIsMade) {
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({picture("a.jpg", 10, 100), picture("b.jpg", 20, 200)}), "b.jpg");
    const std::vector<MakeJob> jobs = model.jobs(kAllVisible);
    model.take(made(jobFor(jobs, "a.jpg"), Stamp{10, 100}));
    model.take(made(jobFor(jobs, "b.jpg"), Stamp{20, 200}, false, "damaged JPEG data"));

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* problem;
    };
    const Step steps[] = {
        {"the failed picture selected", [] {}, "b.jpg: damaged JPEG data"},
        {"a picture made selected", [&] { model.select(model.find("a.jpg")); }, ""},
        {"the failed one selected again", [&] { model.select(model.find("b.jpg")); }, "b.jpg: damaged JPEG data"},
        {"nothing selected", [&] { model.select(-1); }, ""},
        {"the failed one replaced, still to be made",
         [&] {
             model.select(model.find("b.jpg"));
             model.apply("b.jpg", picture("b.jpg", 25, 250));
         },
         ""},
        {"the replaced one made", [&] { model.take(made(jobFor(model.jobs(kAllVisible), "b.jpg"), Stamp{25, 250})); },
         ""},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(model.selectionProblem(), step.problem) << step.what;
        EXPECT_EQ(model.problem(), "") << step.what;
    }
    EXPECT_EQ(model.entry(model.find("b.jpg")).state, ThumbnailState::OnFile);

    // Replaced by another bad picture: its new reason, not the old one.
    model.apply("b.jpg", picture("b.jpg", 30, 300));
    model.take(made(jobFor(model.jobs(kAllVisible), "b.jpg"), Stamp{30, 300}, false, "not a JPEG file"));
    EXPECT_EQ(model.selectionProblem(), "b.jpg: not a JPEG file");
}

TEST(GridModelResults, AResultFindsItsEntryByNameWhenTheEntriesMoved) {
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({picture("b.jpg", 20, 200), picture("d.jpg", 40, 400)}));
    const MakeJob job = jobFor(model.jobs(kAllVisible), "d.jpg");
    EXPECT_EQ(job.index, 1);
    EXPECT_EQ(model.apply("a.jpg", picture("a.jpg", 10, 100)).change, GridModel::Change::Added);
    const GridModel::Outcome outcome = model.take(made(job, Stamp{40, 400}));
    EXPECT_EQ(outcome.taken, GridModel::Taken::Made);
    EXPECT_EQ(outcome.index, 2);
    EXPECT_EQ(model.entry(2).name, "d.jpg");
    EXPECT_EQ(model.entry(2).width, 640);
}

// A file system that keeps case lists IMG.jpg and img.jpg both: a change
// or a result of one never lands on the other's entry.
TEST(GridModelResults, NamesThatDifferOnlyInCaseAreTwoEntries) {
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({picture("IMG.jpg", 10, 100), picture("img.jpg", 20, 200)}));
    const MakeJob lower = jobFor(model.jobs(kAllVisible), "img.jpg");
    EXPECT_EQ(model.find("img.jpg"), 1);
    EXPECT_EQ(model.find("IMG.JPG"), 0) << "a name of another case finds the first of its case-folded name";

    EXPECT_EQ(model.apply("img.jpg", picture("img.jpg", 30, 300)).change, GridModel::Change::Changed);
    EXPECT_EQ(model.entry(model.find("IMG.jpg")).stamp(), (Stamp{10, 100}));
    EXPECT_EQ(model.entry(model.find("img.jpg")).stamp(), (Stamp{30, 300}));

    const MakeJob upper = jobFor(model.jobs(kAllVisible), "IMG.jpg");
    MakeJob misplaced = upper;
    misplaced.index = model.find("img.jpg");
    EXPECT_EQ(model.take(made(misplaced, Stamp{10, 100})).index, model.find("IMG.jpg"));
    EXPECT_EQ(model.take(made(lower, Stamp{20, 200})).taken, GridModel::Taken::Dropped)
        << "the old job of img.jpg";
    EXPECT_EQ(model.entry(model.find("img.jpg")).state, ThumbnailState::Pending);
}

TEST(GridModelJobs, VisibleFirstOnlyPendingOnes) {
    GridModel model(compareNames);
    std::vector<Entry> entries = {folder("sub")};
    for (int i = 0; i < 6; ++i) entries.push_back(picture("p" + std::to_string(i) + ".jpg", 10 + i, 100 + i));
    entries[2].state = ThumbnailState::OnFile;
    entries[4].state = ThumbnailState::Undecodable;
    model.load("C:\\", listingOf(entries));
    std::vector<std::string> order;
    for (const MakeJob& job : model.jobs({3, 5})) {
        order.push_back(job.name);
        EXPECT_EQ(job.picture, "C:\\" + job.name);
        EXPECT_EQ(job.generation, model.generation());
        EXPECT_EQ(job.stamp, model.entry(job.index).stamp());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"p2.jpg", "p4.jpg", "p5.jpg", "p0.jpg"}));
}

TEST(GridModelChanges, AddedRemovedAndChangedKeepTheOrderAndTheSelection) {
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({folder("sub"), picture("b.jpg", 2, 2), picture("d.jpg", 4, 4)}), "d.jpg");
    EXPECT_EQ(model.selectedName(), "d.jpg");

    EXPECT_EQ(model.apply("C.jpg", picture("C.jpg", 3, 3)).change, GridModel::Change::Added);
    EXPECT_EQ(model.apply("aa", folder("aa")).change, GridModel::Change::Added);
    EXPECT_EQ(names(model), (std::vector<std::string>{"aa", "sub", "b.jpg", "C.jpg", "d.jpg"}));
    EXPECT_EQ(model.selectedName(), "d.jpg");

    const GridModel::Changed removed = model.apply("B.JPG", std::nullopt);
    EXPECT_EQ(removed.change, GridModel::Change::Removed);
    EXPECT_EQ(removed.was.name, "b.jpg");
    EXPECT_EQ(removed.was.thumbnailPath, "C:\\PICS\\b.GLM");
    EXPECT_EQ(model.selectedName(), "d.jpg");
    // The last entry removed while selected: the one before it is.
    model.apply("d.jpg", std::nullopt);
    EXPECT_EQ(model.selectedName(), "C.jpg");

    // A folder's date changes with what is in it: no change of the cell.
    Entry sub = folder("sub");
    sub.written = 99;
    EXPECT_EQ(model.apply("sub", sub).change, GridModel::Change::None);
    // Nothing known of a name that is not and was not there.
    EXPECT_EQ(model.apply("nothing.txt", std::nullopt).change, GridModel::Change::None);

    // Memory-only stays memory-only when the picture changes.
    model.entry(model.find("C.jpg")).memoryOnly = true;
    model.entry(model.find("C.jpg")).state = ThumbnailState::OnFile;
    const GridModel::Changed changed = model.apply("C.jpg", picture("C.jpg", 30, 31, ThumbnailState::OnFile));
    EXPECT_EQ(changed.change, GridModel::Change::Changed);
    EXPECT_EQ(changed.was.size, 3u);
    const Entry& now = model.entry(model.find("C.jpg"));
    EXPECT_TRUE(now.memoryOnly);
    EXPECT_EQ(now.state, ThumbnailState::Pending);
    EXPECT_EQ(now.stamp(), (Stamp{30, 31}));

    // Every entry removed: nothing selected.
    for (const std::string& name : names(model)) model.apply(name, std::nullopt);
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.selected(), -1);
    EXPECT_EQ(model.apply("z.jpg", picture("z.jpg", 1, 1)).change, GridModel::Change::Added);
    EXPECT_EQ(model.selected(), 0);
}

// A camera raw file beside its JPEG, as the listing pairs them.
Entry pairedRaw(const std::string& name, const std::string& jpeg, std::uint64_t size, std::uint64_t written) {
    Entry e = picture(name, size, written);
    e.memoryOnly = true;
    e.pairedWith = jpeg;
    return e;
}

// One photograph: the JPEG makes the thumbnail and the raw file shows it,
// never decoded itself, whichever way the JPEG's thumbnail comes (on file,
// made, kept in memory, lost).
TEST(GridModelPairs, TheRawFileShowsTheThumbnailItsJpegMakes) {
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({pairedRaw("IMG_1.CR2", "IMG_1.JPG", 9000, 90), picture("IMG_1.JPG", 500, 50),
                                      pairedRaw("IMG_2.CR2", "IMG_2.JPG", 9000, 91),
                                      picture("IMG_2.JPG", 500, 51, ThumbnailState::OnFile)}));
    EXPECT_EQ(model.entry(0).state, ThumbnailState::Pending);
    EXPECT_EQ(model.entry(2).state, ThumbnailState::OnFile) << "its JPEG's thumbnail file is up to date";
    const std::vector<MakeJob> jobs = model.jobs(kAllVisible);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front().name, "IMG_1.JPG");
    EXPECT_EQ(model.pending(), 1);

    const GridModel::Outcome taken = model.take(made(jobs.front(), Stamp{500, 50}));
    EXPECT_EQ(taken.taken, GridModel::Taken::Made);
    EXPECT_EQ(taken.followers, (std::vector<int>{0}));
    EXPECT_EQ(model.entry(0).state, ThumbnailState::OnFile);
    EXPECT_EQ(model.entry(0).width, 640);
    EXPECT_EQ(model.made(), 1);
    EXPECT_TRUE(model.jobs(kAllVisible).empty());

    // Kept in memory (a folder that cannot be written): the raw file shows that record.
    model.keep(1, std::make_shared<KeptRecord>());
    EXPECT_EQ(model.entry(0).inMemory, model.entry(1).inMemory);
    EXPECT_NE(model.entry(0).inMemory, nullptr);

    // The shared file cannot be read from the raw file's cell: its JPEG makes it again.
    model.lose(2);
    EXPECT_EQ(model.entry(2).state, ThumbnailState::Pending);
    EXPECT_EQ(model.entry(3).state, ThumbnailState::Pending);
    const std::vector<MakeJob> again = model.jobs(kAllVisible);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front().name, "IMG_2.JPG");
}

TEST(GridModelPairs, ARawFileWhoseJpegGivesNoThumbnailIsMadeFromItselfInMemory) {
    struct Case {
        const char* what;
        std::function<void(GridModel&)> happen;
    };
    const Case cases[] = {
        {"the JPEG cannot be decoded",
         [](GridModel& m) {
             const GridModel::Outcome failed =
                 m.take(made(jobFor(m.jobs(kAllVisible), "IMG_1.JPG"), Stamp{500, 50}, false, "damaged JPEG data"));
             EXPECT_EQ(failed.followers, (std::vector<int>{0}));
         }},
        {"the JPEG is deleted", [](GridModel& m) { m.apply("IMG_1.JPG", std::nullopt); }},
    };
    for (const Case& c : cases) {
        GridModel model(compareNames);
        model.load("C:\\PICS", listingOf({pairedRaw("IMG_1.CR2", "IMG_1.JPG", 9000, 90), picture("IMG_1.JPG", 500, 50)}));
        c.happen(model);
        const Entry& raw = model.entry(model.find("IMG_1.CR2"));
        EXPECT_TRUE(raw.pairedWith.empty()) << c.what;
        EXPECT_TRUE(raw.memoryOnly) << c.what << ": the shared file stays the JPEG's";
        EXPECT_EQ(raw.state, ThumbnailState::Pending) << c.what;
        bool queued = false;
        for (const MakeJob& job : model.jobs(kAllVisible)) queued = queued || job.name == "IMG_1.CR2";
        EXPECT_TRUE(queued) << c.what;
    }
    // Listed without its JPEG (gone between the listing's two looks): its own, in memory.
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({pairedRaw("IMG_1.CR2", "IMG_1.JPG", 9000, 90)}));
    EXPECT_TRUE(model.entry(0).pairedWith.empty());
    EXPECT_EQ(model.jobs(kAllVisible).size(), 1u);
}

// Copied in as cameras write them, the JPEG first: the raw file follows
// it; a changed JPEG is made again and its raw file waits with it.
TEST(GridModelPairs, APairAddedOrChangedWhileShownStaysOnePhotograph) {
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({picture("a.png", 10, 10, ThumbnailState::OnFile)}));
    model.apply("IMG_1.JPG", picture("IMG_1.JPG", 500, 50));
    model.apply("IMG_1.CR2", pairedRaw("IMG_1.CR2", "IMG_1.JPG", 9000, 90));
    std::vector<MakeJob> jobs = model.jobs(kAllVisible);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front().name, "IMG_1.JPG");
    EXPECT_EQ(model.take(made(jobs.front(), Stamp{500, 50})).followers.size(), 1u);
    EXPECT_EQ(model.entry(model.find("IMG_1.CR2")).state, ThumbnailState::OnFile);

    model.apply("IMG_1.JPG", picture("IMG_1.JPG", 600, 60, ThumbnailState::OnFile));
    EXPECT_EQ(model.entry(model.find("IMG_1.CR2")).state, ThumbnailState::Pending);
    jobs = model.jobs(kAllVisible);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front().name, "IMG_1.JPG");
    // The raw file rewritten: it still shows its JPEG's, and nothing of its own is made.
    model.take(made(jobs.front(), Stamp{600, 60}));
    model.apply("IMG_1.CR2", pairedRaw("IMG_1.CR2", "IMG_1.JPG", 9100, 92));
    EXPECT_EQ(model.entry(model.find("IMG_1.CR2")).state, ThumbnailState::OnFile);
    EXPECT_TRUE(model.jobs(kAllVisible).empty());

    // The raw file came first, alone, and was being made when its JPEG came:
    // paired since, its own result is dropped and the JPEG makes the thumbnail.
    model.apply("IMG_2.CR2", picture("IMG_2.CR2", 9000, 93));
    const MakeJob rawJob = jobFor(model.jobs(kAllVisible), "IMG_2.CR2");
    model.apply("IMG_2.JPG", picture("IMG_2.JPG", 500, 53));
    EXPECT_EQ(model.apply("IMG_2.CR2", pairedRaw("IMG_2.CR2", "IMG_2.JPG", 9000, 93)).change,
              GridModel::Change::Changed);
    EXPECT_EQ(model.take(made(rawJob, Stamp{9000, 93})).taken, GridModel::Taken::Dropped);
    jobs = model.jobs(kAllVisible);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front().name, "IMG_2.JPG");
}

TEST(GridModelOrder, TheOrderHookSortsInsertsAndMovesChangedEntries) {
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({folder("sub"), picture("a.jpg", 30, 1), picture("b.jpg", 10, 2),
                                      picture("c.jpg", 20, 3), picture("d.jpg", 10, 4)}),
               "c.jpg");
    // By size, largest first, folders first; ties keep their order.
    model.setOrder([](const Entry& a, const Entry& b) {
        if (a.isFolder != b.isFolder) return a.isFolder;
        return a.size > b.size;
    });
    EXPECT_EQ(names(model), (std::vector<std::string>{"sub", "a.jpg", "c.jpg", "b.jpg", "d.jpg"}));
    EXPECT_EQ(model.selectedName(), "c.jpg");

    model.apply("e.jpg", picture("e.jpg", 25, 5));
    EXPECT_EQ(names(model), (std::vector<std::string>{"sub", "a.jpg", "e.jpg", "c.jpg", "b.jpg", "d.jpg"}));
    // Grown: it moves, and the selection goes with it.
    model.apply("c.jpg", picture("c.jpg", 99, 6));
    EXPECT_EQ(names(model), (std::vector<std::string>{"sub", "c.jpg", "a.jpg", "e.jpg", "b.jpg", "d.jpg"}));
    EXPECT_EQ(model.selectedName(), "c.jpg");
    // A listing loaded later is shown in the order too.
    model.load("C:\\PICS", listingOf({picture("x.jpg", 1, 1), picture("y.jpg", 2, 2)}));
    EXPECT_EQ(names(model), (std::vector<std::string>{"y.jpg", "x.jpg"}));

    // Back to the default: folders first, then by name.
    model.setOrder(nullptr);
    EXPECT_EQ(names(model), (std::vector<std::string>{"x.jpg", "y.jpg"}));
}

TEST(GridModelSelection, LoadSelectsTheNamedEntryElseTheFirst) {
    GridModel model(compareNames);
    model.load("C:\\PICS", listingOf({folder("sub"), picture("a.jpg", 1, 1)}), "A.JPG");
    EXPECT_EQ(model.selected(), 1);
    model.load("C:\\PICS", listingOf({folder("sub"), picture("a.jpg", 1, 1)}), "gone.jpg");
    EXPECT_EQ(model.selected(), 0);
    model.select(7);
    EXPECT_EQ(model.selected(), 1);
    model.select(-3);
    EXPECT_EQ(model.selected(), -1);
    Listing unreadable;
    unreadable.problem = "no such folder";
    model.load("C:\\GONE", unreadable, "a.jpg");
    EXPECT_EQ(model.selected(), -1);
    EXPECT_FALSE(model.readable());
    EXPECT_EQ(model.problem(), "C:\\GONE: no such folder");
}

}  // namespace

namespace {

// A thumbnail file is removed with its picture only when its comments are
// those written for that picture.
TEST(OwnThumbnails, CommentsNameThePictureTheyWereWrittenFor) {
    auto field = [](const std::string& text) {
        std::string f(129, '\0');
        f.replace(0, std::min<std::size_t>(text.size(), 128), text.substr(0, 128));
        return f;
    };
    const std::string longName = std::string(140, 'x') + ".jpg";
    // Фото is 8 bytes: a name of 121 of them and "Ф" leaves a character cut whole at byte 128.
    const std::string cyrillic = std::string(121, 'k') + "ФФ.jpg";
    struct Case {
        std::string comments;
        std::string name;
        bool own;
    } cases[] = {
        {"Kite.jpg, 640 x 480", "Kite.jpg", true},
        {"Kite.jpg, 640 x 480", "kite.jpg", false},    // written for another spelling: not ours to judge
        {"Kite.jpg, 640 x 480", "Kite.png", false},    // the other picture of the same thumbnail name
        {"Kite.jpg, 640 x 480", "Kite", false},
        {"Kite.jpg", "Kite.jpg", false},                // no size: not what the hosts write
        {"", "Kite.jpg", false},                        // a record of another program
        {"holiday snapshot", "Kite.jpg", false},
        {"Kite.jpg, 640 x 480 (edited)", "Kite.jpg", false},
        // Cut to the field: the start of the name is all there is to go by.
        {longName + ", 640 x 480", longName, true},
        {longName + ", 640 x 480", std::string(127, 'x') + "y.jpg", false},
        {"Ф" + std::string(10, 'k') + ", 1 x 1", "Ф" + std::string(10, 'k'), true},
    };
    for (const Case& c : cases) {
        const std::string f = field(c.comments);
        EXPECT_EQ(commentsNamePicture(f.data(), f.size(), c.name), c.own) << c.comments << " / " << c.name;
    }
    // Cut between two UTF-8 characters, as the hosts cut it: the whole
    // character that did not fit is left out.
    std::string cut = cyrillic + ", 10 x 10";
    std::size_t keep = 128;
    while ((static_cast<unsigned char>(cut[keep]) & 0xC0) == 0x80) --keep;
    const std::string f = field(cut.substr(0, keep));
    EXPECT_TRUE(commentsNamePicture(f.data(), f.size(), cyrillic));
    EXPECT_FALSE(commentsNamePicture(f.data(), f.size(), std::string(121, 'k') + "ФЖ.jpg"));
}

}  // namespace

namespace {

// The folder's watch drops, on its own thread, the names that change no
// entry: a thumbnail written beside its picture must not wake the window.
TEST(WatchedNames, ThumbnailFilesAndNamesInSubfoldersAreNoEntries) {
    const struct {
        const char* name;
        bool entry;
    } cases[] = {
        {"Kite.jpg", true},
        {"Kite", true},                // a subfolder, or a file without extension
        {"Фото.png", true},
        {"Kite.GLM", false},
        {"kite.glm", false},           // under any case, as the file system folds it
        {"Kite.Glm", false},
        {"Kite.GLM.jpg", true},        // a picture whose name holds the extension
        {"Holiday.GLM2", true},
        {"sub\\Kite.jpg", false},      // in a subfolder: not this folder's entry
        {"sub/Kite.jpg", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(mayBeEntry(c.name), c.entry) << c.name;
}

}  // namespace

TEST(DeletedFolder, TheFolderOnShowIsReportedWhileItsParentsGoOneAfterAnother) {
    const std::string shown = "C:\\P\\outer\\middle\\shown", middle = "C:\\P\\outer\\middle", outer = "C:\\P\\outer";
    struct Case {
        const char* what;
        std::string reportedBefore, left;
        bool leftWasListed, leftIsGone;
        std::string to, reported;
    } cases[] = {
        {"the folder shown went: its parent shows", "", shown, true, true, middle, shown},
        {"the parent shown for it went before it was listed", shown, middle, false, true, outer, shown},
        {"the parent went after it was listed", shown, middle, true, true, outer, shown},
        {"the whole tree went at once: the nearest parent left", "", shown, true, true, outer, shown},
        {"a parent left as the user goes on up, still there", shown, outer, true, false, "C:\\P", ""},
        {"a folder entered below, not a deletion", "", outer, true, false, middle, ""},
        {"a folder that never listed is no deleted folder", "", shown, false, true, middle, ""},
        {"gone, but the folder now shown is not above it", "", shown, true, true, "D:\\elsewhere", ""},
        {"a name that only starts alike is not below", "", "C:\\P\\outer2", true, true, outer, ""},
        {"at a drive's root", "", "C:\\shown", true, true, "C:\\", "C:\\shown"},
        {"an earlier report for another tree is not kept", "D:\\old\\gone", shown, true, true, middle, shown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deletedFolderToReport(c.reportedBefore, c.left, c.leftWasListed, c.leftIsGone, c.to), c.reported)
            << c.what;
}
