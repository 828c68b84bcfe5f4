// One picture, whole and fitted to the window, in place of the grid.
#ifndef GLIMVIEW_PICTURE_VIEW_H
#define GLIMVIEW_PICTURE_VIEW_H

#include <windows.h>

#include <string>

namespace glimview {

bool registerPictureView(HINSTANCE instance);
HWND createPictureView(HWND parent, int id);
// Starts decoding the picture at path; it is drawn once it is there.
void showPicture(HWND view, const std::string& path);
// Hides the view; a picture still being decoded is stopped.
void hidePicture(HWND view);
// What the view shows: the file's name and "decoding", its size, or why not.
std::string describePicture(HWND view);
bool pictureShown(HWND view);
// Decoded, or found undecodable, and painted.
bool pictureSettled(HWND view);

}  // namespace glimview

#endif
