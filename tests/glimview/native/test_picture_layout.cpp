// The picture view's arithmetic: placing a picture fitted or at its own
// size, moving it, and stepping from picture to picture.
#include <gtest/gtest.h>

#include "picture_layout.h"

using namespace glimview;

namespace {

void expectPlace(const Place& place, int left, int top, int width, int height) {
    EXPECT_EQ(place.left, left);
    EXPECT_EQ(place.top, top);
    EXPECT_EQ(place.width, width);
    EXPECT_EQ(place.height, height);
}

}  // namespace

TEST(PictureLayout, APictureIsCentredWhereItFitsAndMovedWhereItDoesNot) {
    const imaging::Size view{800, 600};
    // Smaller on both axes: centred, whatever the pan says.
    expectPlace(placeInView({400, 300}, view, {50, 50}), 200, 150, 400, 300);
    // Wider only: moved across, centred down.
    expectPlace(placeInView({2000, 300}, view, {500, 40}), -500, 150, 2000, 300);
    // Larger on both: moved on both, and never past an edge.
    expectPlace(placeInView({2000, 1500}, view, {5000, -20}), -1200, 0, 2000, 1500);
    expectPlace(placeInView({2000, 1500}, view, {-5, 9000}), 0, -900, 2000, 1500);
}

TEST(PictureLayout, PanStaysWithinThePicture) {
    struct Case {
        Pan pan;
        imaging::Size shown;
        int x, y;
    } cases[] = {{{0, 0}, {2000, 1500}, 0, 0},        {{-10, -10}, {2000, 1500}, 0, 0},
                 {{1200, 900}, {2000, 1500}, 1200, 900}, {{1201, 901}, {2000, 1500}, 1200, 900},
                 {{300, 300}, {400, 300}, 0, 0},        {{300, 300}, {400, 3000}, 0, 300}};
    for (const Case& c : cases) {
        const Pan pan = clampPan(c.pan, c.shown, {800, 600});
        EXPECT_EQ(pan.x, c.x) << c.pan.x << "," << c.pan.y;
        EXPECT_EQ(pan.y, c.y) << c.pan.x << "," << c.pan.y;
    }
}

// Zooming from the fitted picture to its own size keeps its middle in the
// middle; from a moved one, the point that was in the middle.
TEST(PictureLayout, ZoomKeepsThePointAtTheCentre) {
    const imaging::Size view{800, 600};
    Pan pan = panKeepingCentre({}, {800, 450}, {4000, 2250}, view);
    EXPECT_EQ(pan.x, 1600);
    EXPECT_EQ(pan.y, 825);
    // The view's centre over the picture's point (2000 + 400, 825 + 300) of
    // 4000 x 2250, shown again at half that size.
    pan = panKeepingCentre({2000, 825}, {4000, 2250}, {2000, 1125}, view);
    EXPECT_EQ(pan.x, 800);
    EXPECT_EQ(pan.y, 263);
}

TEST(PictureLayout, StepsStopAtTheEnds) {
    struct Case {
        int position, count;
        Step step;
        int to;
    } cases[] = {{0, 30, Step::Next, 1},       {28, 30, Step::Next, 29},    {29, 30, Step::Next, 29},
                 {29, 30, Step::Previous, 28}, {0, 30, Step::Previous, 0},  {12, 30, Step::First, 0},
                 {12, 30, Step::Last, 29},     {0, 1, Step::Next, 0},       {0, 0, Step::Next, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(stepPosition(c.position, c.count, c.step), c.to) << c.position << " of " << c.count;
}
