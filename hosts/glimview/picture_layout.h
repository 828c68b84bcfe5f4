// The picture view's arithmetic: where a picture lies in the view, fitted
// or at its own size and moved by the user, and which picture a key steps
// to.  No Windows call, so it is tested natively.
#ifndef GLIMVIEW_PICTURE_LAYOUT_H
#define GLIMVIEW_PICTURE_LAYOUT_H

#include "imaging.h"

namespace glimview {

// How far a picture larger than the view is moved: the picture point at the
// view's top-left corner, 0 on an axis where it fits.
struct Pan {
    int x = 0, y = 0;
};

// pan kept within the picture of size shown in a view of size view.
Pan clampPan(Pan pan, imaging::Size shown, imaging::Size view);

// The pan that keeps the picture point under the view's centre there when a
// picture shown at size from is shown at size to.
Pan panKeepingCentre(Pan pan, imaging::Size from, imaging::Size to, imaging::Size view);

struct Place {
    int left, top, width, height;   // in the view's client coordinates
};

// A picture shown at size shown in the view: centred on each axis where it
// fits, moved by pan (clamped) where it does not.
Place placeInView(imaging::Size shown, imaging::Size view, Pan pan);

enum class Step { Next, Previous, First, Last };

// The position among count pictures that step goes to from position; the
// first and the last stay where they are at the ends.
int stepPosition(int position, int count, Step step);

}  // namespace glimview

#endif
