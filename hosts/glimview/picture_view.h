// One picture, whole and fitted to the window, in place of the grid.
#ifndef GLIMVIEW_PICTURE_VIEW_H
#define GLIMVIEW_PICTURE_VIEW_H

#include <windows.h>

#include <string>
#include <vector>

namespace glimview {

bool registerPictureView(HINSTANCE instance);
HWND createPictureView(HWND parent, int id);
// Shows the picture at position among names, the pictures of folder in the
// grid's order, which keys and the wheel then step through: decoded on a
// worker, drawn once it is there.  The parent hears of each picture shown
// (kMessagePictureMoved).
void showPictures(HWND view, const std::string& folder, std::vector<std::string> names, int position);
// Hides the view; a picture still being decoded is stopped.
void hidePicture(HWND view);
// What the view shows, for the status bar: the file's name, its position
// ("12 / 30") and "decoding", its size and zoom (and why it is not all
// there, for a file cut short), or why not.
std::string describePicture(HWND view);

struct PictureReport {
    std::string name;           // the picture shown
    int position = -1, count = 0;
    bool actualSize = false;    // at its own size, not fitted
    int shownWidth = 0, shownHeight = 0;   // as decoded
    int left = 0, top = 0;      // its place in the view
};
PictureReport reportPicture(HWND view);
bool pictureShown(HWND view);
// Decoded, or found undecodable, and painted.
bool pictureSettled(HWND view);

}  // namespace glimview

#endif
