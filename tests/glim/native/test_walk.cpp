// The walk through folders, on a made-up tree: a folder that cannot be
// listed is one line and the rest is walked; links back into the tree are
// followed once; hidden and system folders only when asked for; names that
// Windows refuses are not opened.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "walk.h"
#include "wording.h"

using namespace glimcommand;

namespace {

// The folder bit is set in any case; more adds bits such as hidden or system to it.
hosts::Entry folder(const std::string& name, std::uint32_t more = 0) {
    hosts::Entry e;
    e.name = name;
    e.attributes = hosts::attribute::kFolder | more;
    return e;
}

hosts::Entry file(const std::string& name) {
    hosts::Entry e;
    e.name = name;
    e.size = 1;
    return e;
}

// Folders by the path the walk names them with; one that refuses gives its
// reason; a link leads to the folder it names, and has that one's identity.
class MadeUpTree final : public FolderTree {
public:
    std::map<std::string, std::vector<hosts::Entry>> folders;
    std::map<std::string, std::string> refusing;
    std::map<std::string, std::string> linkedTo;
    // Both lists only grow, so a test that walks one tree twice has to clear them or expect the
    // lines of both walks.
    std::vector<std::string> asked, lines;
    std::vector<std::pair<std::size_t, std::size_t>> progress;

    // The call is noted before its outcome is known, so asked also holds the paths that failed. A
    // refusal comes before the contents, which lets a test give a refusing folder entries that
    // must stay unseen. A link is followed one step, to a path that must itself be in folders.
    hosts::Result<std::vector<hosts::Entry>> list(const std::string& path) override {
        asked.push_back(path);
        const auto refused = refusing.find(path);
        if (refused != refusing.end()) return hosts::Failure{refused->second};
        const auto link = linkedTo.find(path);
        const auto found = folders.find(link == linkedTo.end() ? path : link->second);
        if (found == folders.end()) return hosts::Failure{"no such folder"};
        return found->second;
    }
    std::string fullPath(const std::string& path) override { return "C:\\" + path; }
    // Two paths are the same folder when this gives the same string. The three characters that
    // fullPath put in front are cut off to look up the link: C:\top\back becomes top\back, and if
    // that links to top the answer is C:\top.
    std::string identity(const std::string& fullPath) override {
        const auto link = linkedTo.find(fullPath.substr(3));
        return link == linkedTo.end() ? fullPath : "C:\\" + link->second;
    }
    void complain(const std::string& line) override { lines.push_back(line); }
    void listing(std::size_t listed, std::size_t entries) override { progress.push_back({listed, entries}); }
};

// given holds each folder's path as built from the name the caller used, and paths its full path;
// both are in the order of the visits.
struct Walked {
    WalkCounts counts;
    std::vector<std::string> given, paths;
};

// The callback runs for folders that were listed, so a refused one appears in tree.lines and not
// here. The tests write the options as whether to recurse, then whether to enter hidden and system
// folders.
Walked walk(MadeUpTree& tree, const std::vector<std::string>& named, WalkOptions options) {
    Walked w;
    w.counts = walkTree(named, options, tree, [&](ListedFolder& f) {
        w.given.push_back(f.given);
        w.paths.push_back(f.path);
    });
    return w;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(Walk, AFolderThatCannotBeListedIsOneLineWithItsReasonAndTheRestIsWalked) {
    MadeUpTree tree;
    tree.folders["top"] = {folder("a"), folder("locked"), folder("z"), file("p.jpg")};
    tree.folders["top\\a"] = {folder("deep")};
    tree.folders["top\\a\\deep"] = {file("q.jpg")};
    // The refusing folder has contents all the same, so a walk that went on below it would be seen
    // in asked.
    tree.folders["top\\locked"] = {folder("inside")};
    tree.folders["top\\locked\\inside"] = {};
    tree.folders["top\\z"] = {file("r.jpg")};
    tree.refusing["top\\locked"] = "cannot be listed: access denied";

    const Walked w = walk(tree, {"top"}, {true, false});
    // A folder comes before what is below it, and everything below one folder before its next
    // sibling: deep is visited before z.
    EXPECT_EQ(w.given, (Names{"top", "top\\a", "top\\a\\deep", "top\\z"}));
    EXPECT_EQ(w.paths, (Names{"C:\\top", "C:\\top\\a", "C:\\top\\a\\deep", "C:\\top\\z"}));
    // A line is the path as the walk names it, a colon and the reason that list gave.
    EXPECT_EQ(tree.lines, (Names{"top\\locked: cannot be listed: access denied"}));
    EXPECT_EQ(w.counts.listed, 4u);
    EXPECT_EQ(w.counts.unlisted, 1u);
    EXPECT_EQ(tree.asked, (Names{"top", "top\\a", "top\\a\\deep", "top\\locked", "top\\z"}))
        << "nothing below a folder that cannot be listed is asked for";
    // The progress counts what was listed: 4, 1, 1 and 1 entries.
    EXPECT_EQ(tree.progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 4}, {2, 5}, {3, 6}, {4, 7}}));
}

// A named folder that fails is counted and reported, and the walk goes on to the next name. The
// second top in the last case adds neither a visit nor a line, because that folder has been walked
// already.
TEST(Walk, EachNamedFolderIsWalkedWhateverTheOthersGive) {
    struct Case {
        const char* what;
        Names named;
        bool recursive;
        Names visited, lines;
        std::size_t listed, unlisted;
    } cases[] = {
        {"one missing before one there", {"gone", "top"}, true, {"top", "top\\a"}, {"gone: no such folder"}, 2, 1},
        {"one refusing after one there", {"top", "locked"}, true, {"top", "top\\a"},
         {"locked: cannot be listed: access denied"}, 2, 1},
        {"all refusing", {"locked", "gone"}, true, {}, {"locked: cannot be listed: access denied", "gone: no such folder"}, 0, 2},
        {"not recursive: the folder named alone", {"top"}, false, {"top"}, {}, 1, 0},
        {"one named twice, recursive: once", {"top", "top"}, true, {"top", "top\\a"}, {}, 2, 0},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh tree, since the lines of the case before would otherwise still
        // be there.
        MadeUpTree tree;
        tree.folders["top"] = {folder("a")};
        tree.folders["top\\a"] = {};
        tree.refusing["locked"] = "cannot be listed: access denied";
        const Walked w = walk(tree, c.named, {c.recursive, false});
        EXPECT_EQ(w.given, c.visited) << c.what;
        EXPECT_EQ(tree.lines, c.lines) << c.what;
        EXPECT_EQ(w.counts.listed, c.listed) << c.what;
        EXPECT_EQ(w.counts.unlisted, c.unlisted) << c.what;
    }
}

TEST(Walk, LinksThatLeadBackIntoTheTreeAreFollowedOnce) {
    MadeUpTree tree;
    tree.folders["top"] = {folder("a"), folder("back")};
    tree.folders["top\\a"] = {folder("self"), folder("sibling")};
    // The listing of top does not mention b, so the walk can reach this folder only through the
    // link named sibling.
    tree.folders["top\\b"] = {file("p.jpg")};
    tree.linkedTo["top\\back"] = "top";
    tree.linkedTo["top\\a\\self"] = "top\\a";
    tree.linkedTo["top\\a\\sibling"] = "top\\b";
    const Walked w = walk(tree, {"top"}, {true, false});
    // A link to a folder not yet walked is walked, under the link's name.
    EXPECT_EQ(w.given, (Names{"top", "top\\a", "top\\a\\sibling"}));
    // A link to a folder already walked is passed over silently: back and self give no line and do
    // not count as unlisted.
    EXPECT_TRUE(tree.lines.empty());
    EXPECT_EQ(w.counts.listed, 3u);
    EXPECT_EQ(w.counts.unlisted, 0u);
}

TEST(Walk, HiddenAndSystemFoldersBelowOnlyWithAll) {
    MadeUpTree tree;
    tree.folders["top"] = {folder("h", hosts::attribute::kHidden), folder("s", hosts::attribute::kSystem),
                           folder("v"), file("x.jpg")};
    tree.folders["top\\h"] = tree.folders["top\\s"] = tree.folders["top\\v"] = {};
    tree.folders["hidden"] = {folder("v")};
    tree.folders["hidden\\v"] = {};
    EXPECT_EQ(walk(tree, {"top"}, {true, false}).given, (Names{"top", "top\\v"}));
    // The second walk visits top and v again on the same tree, so what has been walked is
    // remembered within one walk only.
    EXPECT_EQ(walk(tree, {"top"}, {true, true}).given, (Names{"top", "top\\h", "top\\s", "top\\v"}));
    // The count follows the same rule as the walk: v alone without the option, h, s and v with it,
    // and the file x.jpg in neither.
    EXPECT_EQ(foldersToEnter(tree.folders["top"], {true, false}), 1u);
    EXPECT_EQ(foldersToEnter(tree.folders["top"], {true, true}), 3u);
}

TEST(Walk, AFolderBelowWhoseNameWindowsRefusesIsOneLineAndNotOpened) {
    MadeUpTree tree;
    tree.folders["top"] = {folder("dots."), folder("ok")};
    // The folder has a picture in it, so opening it by mistake would succeed and show in the
    // visits.
    tree.folders["top\\dots."] = {file("p.jpg")};
    tree.folders["top\\ok"] = {};
    tree.folders["named."] = {};
    const Walked below = walk(tree, {"top"}, {true, false});
    EXPECT_EQ(below.given, (Names{"top", "top\\ok"}));
    EXPECT_EQ(tree.lines, (Names{"top\\dots.: " + nameWindowsRefuses("dots.")}));
    // The name is judged before list is called, so dots. is never asked for, yet it counts as
    // unlisted below.
    EXPECT_EQ(tree.asked, (Names{"top", "top\\ok"}));
    EXPECT_EQ(below.counts.unlisted, 1u);

    // A folder named is taken as the system takes its name; when that finds
    // nothing, the line says why the name cannot be opened.
    tree.lines.clear();
    // Both names end in a dot, but here list is tried first. named. is found and walked without a
    // line; gone. is not found, and its line gives the reason about the name in place of the
    // failure text from list.
    const Walked named = walk(tree, {"named.", "gone."}, {true, false});
    EXPECT_EQ(named.given, (Names{"named."}));
    EXPECT_EQ(tree.lines, (Names{"gone.: " + nameWindowsRefuses("gone.")}));
}
