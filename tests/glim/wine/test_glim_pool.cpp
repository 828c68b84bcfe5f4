// The command's worker pool with a rendering that throws for some pictures:
// each of those gets its reason, every other picture is still rendered, and
// each outcome is its own picture's.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cases/squares.h"
#include "pool.h"

using namespace glimcommand;

namespace {

struct PoolCase {
    unsigned threads;
};

class ThrowingRender : public ::testing::TestWithParam<PoolCase> {};

TEST_P(ThrowingRender, APictureWhoseRenderingThrowsGetsItsReasonAndTheRestAreRendered) {
    // The throwing pictures first and in the middle: a worker they ended
    // would leave the pictures after them undone.
    const std::vector<std::string> names = {"out-of-memory-1.png", "a.png", "b.png",       "fails.png",
                                            "c.png",               "d.png", "out-of-memory-2.png", "e.png"};
    std::vector<RenderJob> jobs;
    std::map<std::string, int> numberOf;
    for (const std::string& name : names) {
        numberOf[name] = static_cast<int>(jobs.size()) + 1;
        jobs.push_back({name, 1000});
    }
    std::atomic<int> calls{0};
    const RenderPicture render = [&](imaging::Decoder&, const std::string& path, const imaging::Palette&) {
        ++calls;
        if (path.compare(0, 13, "out-of-memory") == 0) throw std::bad_alloc();
        if (path == "fails.png") throw std::runtime_error("a fault inside the decoder");
        imaging::Rendered r;
        r.ok = true;
        // Tells whose picture this is.
        r.original = {numberOf.at(path), 1};
        return r;
    };
    const imaging::Palette palette = libraryPalette();
    std::set<std::size_t> seen;
    {
        RenderPool pool(jobs, palette, GetParam().threads, render);
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const Outcome outcome = pool.next();
            ASSERT_LT(outcome.index, jobs.size());
            EXPECT_TRUE(seen.insert(outcome.index).second) << "job " << outcome.index << " came twice";
            const std::string& name = jobs[outcome.index].path;
            SCOPED_TRACE(name);
            if (name.compare(0, 13, "out-of-memory") == 0) {
                EXPECT_FALSE(outcome.rendered.ok);
                EXPECT_EQ(outcome.rendered.reason, "not enough memory");
            } else if (name == "fails.png") {
                EXPECT_FALSE(outcome.rendered.ok);
                EXPECT_EQ(outcome.rendered.reason, "the decoder failed");
            } else {
                EXPECT_TRUE(outcome.rendered.ok) << outcome.rendered.reason;
                EXPECT_EQ(outcome.rendered.original.width, numberOf.at(name));
            }
        }
    }
    EXPECT_EQ(seen.size(), jobs.size());
    EXPECT_EQ(calls, static_cast<int>(jobs.size()));
}

INSTANTIATE_TEST_SUITE_P(Workers, ThrowingRender, ::testing::Values(PoolCase{1}, PoolCase{3}),
                         [](const ::testing::TestParamInfo<PoolCase>& info) {
                             return std::to_string(info.param.threads) + "Threads";
                         });

}  // namespace
