/*
 * Works out pan, placement and stepping as pure functions of their arguments, each axis on its
 * own. Both panKeepingCentre and placeInView go through clampPan, so a pan out of range is
 * corrected there.
 */
#include "picture_layout.h"

#include <algorithm>

namespace glimview {

namespace {

// The outer max comes last because shown - view is negative when the picture fits, which must give
// 0. Shown 1000 in a view of 400, a pan of 900 becomes 600.
int clampAxis(int pan, int shown, int view) { return std::max(0, std::min(pan, shown - view)); }

}  // namespace

Pan clampPan(Pan pan, imaging::Size shown, imaging::Size view) {
    return {clampAxis(pan.x, shown.width, view.width), clampAxis(pan.y, shown.height, view.height)};
}

Pan panKeepingCentre(Pan pan, imaging::Size from, imaging::Size to, imaging::Size view) {
    auto axis = [](int pan, int from, int to, int view) {
        // The picture point at the view's centre, as a fraction of the picture.
        const double centre = from > view ? (pan + view / 2.0) / from : 0.5;
        // From 800 to 1600 in a view of 400, pan 0 has its centre at 0.25, giving 400 - 200 = 200.
        return static_cast<int>(centre * to - view / 2.0 + 0.5);
    };
    return clampPan({axis(pan.x, from.width, to.width, view.width), axis(pan.y, from.height, to.height, view.height)},
                    to, view);
}

Place placeInView(imaging::Size shown, imaging::Size view, Pan pan) {
    const Pan clamped = clampPan(pan, shown, view);
    const int left = shown.width <= view.width ? (view.width - shown.width) / 2 : -clamped.x;
    const int top = shown.height <= view.height ? (view.height - shown.height) / 2 : -clamped.y;
    return {left, top, shown.width, shown.height};
}

int stepPosition(int position, int count, Step step) {
    if (count <= 0) return -1;
    switch (step) {
    case Step::Next: return std::min(position + 1, count - 1);
    case Step::Previous: return std::max(position - 1, 0);
    case Step::First: return 0;
    case Step::Last: return count - 1;
    }
    return position;
}

}  // namespace glimview
