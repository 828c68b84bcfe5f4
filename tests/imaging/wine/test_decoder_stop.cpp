// imaging::Decoder asked to stop: before a picture begins, between its
// strips of rows, and while it waits for memory.  A stopped decode says it
// stopped (no picture, no other reason), holds no memory of the budget, and
// leaves its decoder fit for the next picture.  The pictures are those
// CMakeLists.txt makes for test_decoder.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <ostream>
#include <string>
#include <thread>

#include "budget.h"
#include "cases/squares.h"
#include "decoder.h"
#include "imaging.h"
#include "stop.h"

using namespace imaging;

namespace {

// A stop that the decoder finds set from its stopAt-th look on; it counts
// every look, so that a test knows how often a whole decode looks.
class StopAtLook : public StopFlag {
public:
    explicit StopAtLook(int stopAt) : stopAt_(stopAt) {}
    bool requested() const override { return ++looks_ >= stopAt_; }
    int looks() const { return looks_; }

private:
    const int stopAt_;
    mutable std::atomic<int> looks_{0};
};

constexpr int kNeverFound = INT_MAX;
constexpr std::uint64_t kPlenty = std::uint64_t(1) << 30;

// The picture view's box: the pictures below are shown at full size, every
// row decoded.
constexpr Size kWholeBox{640, 480};

class DecoderStop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    static void TearDownTestSuite() { CoUninitialize(); }

    Palette palette_ = libraryPalette();
    MemoryBudget budget_{kPlenty};
    Decoder decoder_{budget_};
};

// The pictures decoded a strip of rows at a time, one for each way their
// decoders go through the rows.
struct StripCase {
    const char* picture;
    const char* how;
};

const StripCase kStripCases[] = {
    {"clouds-baseline.jpg", "libjpeg-turbo, reduced while it decodes"},
    {"clouds-progressive.jpg", "libjpeg-turbo, the first scans alone"},
    {"clouds-large-progressive.jpg", "libjpeg-turbo, a progressive picture read scan by scan"},
    {"clouds-cmyk.jpg", "libjpeg-turbo, CMYK"},
    {"clouds.png", "libpng, row by row"},
    {"clouds-png-16.png", "libpng, 16 bits a channel"},
    {"clouds-png-large-interlaced.png", "libpng, the first pass of an interlaced picture"},
    {"clouds.tif", "the imaging component"},
};

void PrintTo(const StripCase& c, std::ostream* out) { *out << c.picture << " (" << c.how << ")"; }

class StoppedBetweenStrips : public DecoderStop, public ::testing::WithParamInterface<StripCase> {};

// Found set halfway through its looks, the decode gives up there: it looks
// no more than a few times after, rather than going on to the end.
TEST_P(StoppedBetweenStrips, AThumbnailStoppedHalfwayIsStoppedAndTheDecoderMakesTheNextWhole) {
    const StripCase c = GetParam();
    StopAtLook counted(kNeverFound);
    const Rendered whole = decoder_.render(c.picture, palette_, counted);
    ASSERT_TRUE(whole.ok) << whole.reason;
    // Besides the claim for memory before and the look after: between strips.
    const int looks = counted.looks();
    ASSERT_GE(looks, 4) << "the decode looks at its stop only " << looks << " times";

    StopAtLook halfway(looks / 2);
    const Rendered stopped = decoder_.render(c.picture, palette_, halfway);
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.reason, kStoppedReason);
    EXPECT_LT(halfway.looks(), looks) << "it went on decoding after it found the stop";
    EXPECT_EQ(budget_.claimed(), 0u);

    // The decoder's state, libjpeg's and libpng's left where they stopped, carries nothing over.
    const Rendered again = decoder_.render(c.picture, palette_);
    ASSERT_TRUE(again.ok) << again.reason;
    EXPECT_EQ(again.image, whole.image);
}

TEST_P(StoppedBetweenStrips, APictureShownWholeStoppedHalfwayIsStoppedAndTheDecoderShowsTheNext) {
    const StripCase c = GetParam();
    const Rgb grey{128, 128, 128};
    StopAtLook counted(kNeverFound);
    const Fitted whole = decoder_.decodeFitted(c.picture, kWholeBox, grey, counted);
    ASSERT_TRUE(whole.ok) << whole.reason;
    const int looks = counted.looks();
    ASSERT_GE(looks, 4) << "the decode looks at its stop only " << looks << " times";

    StopAtLook halfway(looks / 2);
    const Fitted stopped = decoder_.decodeFitted(c.picture, kWholeBox, grey, halfway);
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.reason, kStoppedReason);
    EXPECT_TRUE(stopped.rgb.empty());
    EXPECT_TRUE(stopped.incomplete.empty()) << stopped.incomplete;
    EXPECT_LT(halfway.looks(), looks) << "it went on decoding after it found the stop";
    EXPECT_EQ(budget_.claimed(), 0u);

    const Fitted again = decoder_.decodeFitted(c.picture, kWholeBox, grey);
    ASSERT_TRUE(again.ok) << again.reason;
    EXPECT_EQ(again.rgb, whole.rgb);
}

INSTANTIATE_TEST_SUITE_P(Decoders, StoppedBetweenStrips, ::testing::ValuesIn(kStripCases),
                         [](const ::testing::TestParamInfo<StripCase>& info) {
                             std::string name;
                             for (const char* p = info.param.picture; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// Every bundled decoder and the component, stopped at its first look (the
// claim for memory, or for the whole file where the decoder reads it first)
// and at its second (the claim for decoding, or the first strip).
TEST_F(DecoderStop, EveryFormatStoppedBeforeItsPictureIsStopped) {
    for (const char* picture : {"clouds-baseline.jpg", "clouds.png", "clouds.webp", "animated.webp",
                                "no-thumbnail.heic", "oriented-1.avif", "clouds.tif"}) {
        for (int stopAt : {1, 2}) {
            SCOPED_TRACE(std::string(picture) + ", stopped at look " + std::to_string(stopAt));
            StopAtLook stop(stopAt);
            const Rendered r = decoder_.render(picture, palette_, stop);
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.stopped);
            EXPECT_EQ(r.reason, kStoppedReason);
            EXPECT_EQ(budget_.claimed(), 0u);
            EXPECT_EQ(budget_.waiting(), 0);
        }
        const Rendered r = decoder_.render(picture, palette_);
        EXPECT_TRUE(r.ok) << picture << ": " << r.reason;
    }
}

// A decode that waits for memory which another holds gives up its turn once
// stopped: it returns without the memory, and the holder keeps its own.
TEST_F(DecoderStop, ADecodeWaitingForMemoryReturnsStoppedOnceAsked) {
    for (const char* picture : {"clouds-baseline.jpg", "clouds.png", "clouds.webp", "no-thumbnail.heic", "clouds.tif"}) {
        SCOPED_TRACE(picture);
        MemoryBudget budget(1 << 20);
        Decoder decoder(budget);
        StopFlag stop;
        Rendered r;
        std::atomic<bool> returned{false};
        {
            MemoryBudget::Claim held(budget, 1 << 20);
            std::thread decoding([&] {
                r = decoder.render(picture, palette_, stop);
                returned = true;
            });
            while (budget.waiting() < 1 && !returned) std::this_thread::yield();
            EXPECT_FALSE(returned) << "it returned without waiting for the memory held: " << r.reason;
            stop.request();
            decoding.join();
            EXPECT_EQ(budget.claimed(), std::uint64_t(1) << 20);
            EXPECT_EQ(budget.waiting(), 0);
        }
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.reason, kStoppedReason);
        EXPECT_EQ(budget.claimed(), 0u);
    }
}

}  // namespace
