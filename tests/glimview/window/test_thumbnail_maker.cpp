// The browser's thumbnail workers with a rendering that throws for some
// pictures: each of those is made with its reason, every other picture is
// still made, each result is its own picture's, and none is left in a
// worker's hands.  Results are taken as the browser's window takes them,
// when the maker's message arrives.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cases/squares.h"
#include "files.h"
#include "thumbnail_maker.h"

using namespace glimview;

namespace {

constexpr UINT kResultsReady = WM_APP + 1;
// Far beyond what eight made-up thumbnails take: a worker that ended
// without its result would otherwise leave the test waiting for ever.
constexpr DWORD kGiveUpMs = 60000;

bool throwsOutOfMemory(const std::string& path) { return path.find("out-of-memory") != std::string::npos; }
bool throwsOther(const std::string& path) { return path.find("fails") != std::string::npos; }

struct MakerCase {
    unsigned threads;
};

class ThrowingMaker : public ::testing::TestWithParam<MakerCase> {};

TEST_P(ThrowingMaker, AThumbnailWhoseRenderingThrowsGetsItsReasonAndTheRestAreMade) {
    const std::string folder = "maker-" + std::to_string(GetParam().threads);
    removeTree(folder);
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // The throwing pictures first and in the middle: a worker they ended
    // would leave the pictures after them unmade.
    const std::vector<std::string> names = {"out-of-memory-1.png", "a.png", "b.png",       "fails.png",
                                            "c.png",               "d.png", "out-of-memory-2.png", "e.png"};
    std::vector<MakeJob> jobs;
    std::map<std::string, int> numberOf;
    for (const std::string& name : names) {
        MakeJob job;
        job.generation = 1;
        job.index = static_cast<int>(jobs.size());
        job.name = name;
        job.picture = folder + "\\" + name;
        // The workers look at each picture once it is made: it must be there.
        writeFile(job.picture, name.data(), name.size());
        numberOf[job.picture] = job.index + 1;
        jobs.push_back(job);
    }
    std::atomic<int> calls{0};
    const RenderPicture render = [&](imaging::Decoder&, const std::string& path, const imaging::Palette&,
                                     const imaging::StopFlag&) {
        ++calls;
        if (throwsOutOfMemory(path)) throw std::bad_alloc();
        if (throwsOther(path)) throw std::runtime_error("a fault inside the decoder");
        imaging::Rendered r;
        r.ok = true;
        // Tells whose picture this is.
        r.original = {numberOf.at(path), 1};
        return r;
    };

    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    std::vector<MadeThumbnail> made;
    {
        ThumbnailMaker maker(window, kResultsReady, GetParam().threads, libraryPalette(), render);
        maker.replaceQueue(jobs);
        const DWORD start = GetTickCount();
        while (made.size() < jobs.size() && GetTickCount() - start < kGiveUpMs) {
            MSG message;
            if (!PeekMessageA(&message, window, kResultsReady, kResultsReady, PM_REMOVE)) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
                continue;
            }
            for (MadeThumbnail& m : maker.takeThumbnails(jobs.size())) made.push_back(std::move(m));
        }
        ASSERT_EQ(made.size(), jobs.size()) << "thumbnails still to come after " << kGiveUpMs << " ms: "
                                            << maker.outstanding();
        EXPECT_EQ(maker.outstanding(), 0u);
        EXPECT_EQ(maker.inHand(), 0u);
    }
    DestroyWindow(window);

    std::set<std::string> seen;
    for (const MadeThumbnail& m : made) {
        SCOPED_TRACE(m.job.name);
        EXPECT_TRUE(seen.insert(m.job.name).second) << "made twice";
        if (throwsOutOfMemory(m.job.picture)) {
            EXPECT_FALSE(m.rendered.ok);
            EXPECT_EQ(m.rendered.reason, "not enough memory");
        } else if (throwsOther(m.job.picture)) {
            EXPECT_FALSE(m.rendered.ok);
            EXPECT_EQ(m.rendered.reason, "the decoder failed");
        } else {
            EXPECT_TRUE(m.rendered.ok) << m.rendered.reason;
            EXPECT_EQ(m.rendered.original.width, numberOf.at(m.job.picture));
        }
    }
    EXPECT_EQ(calls, static_cast<int>(jobs.size()));
    removeTree(folder);
}

INSTANTIATE_TEST_SUITE_P(Workers, ThrowingMaker, ::testing::Values(MakerCase{1}, MakerCase{3}),
                         [](const ::testing::TestParamInfo<MakerCase>& info) {
                             return std::to_string(info.param.threads) + "Threads";
                         });

}  // namespace
