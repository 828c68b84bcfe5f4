// The main window: the folder tree on the left, the grid or the picture on
// the right, the status bar below.
#ifndef GLIMVIEW_FRAME_WINDOW_H
#define GLIMVIEW_FRAME_WINDOW_H

#include <windows.h>

#include "options.h"

namespace glimview {

bool registerFrameWindow(HINSTANCE instance);
// The frame showing options.folder (the current folder when empty).
HWND createFrameWindow(HINSTANCE instance, const Options& options, unsigned threads);
// The frame's thumbnail grid.
HWND frameGrid(HWND frame);
// Whether message was one of the frame's keyboard shortcuts, now carried out.
bool frameTranslated(HWND frame, MSG& message);
// Shows the frame as show says, maximized when it was so when it last closed.
void showFrameWindow(HWND frame, int show);

}  // namespace glimview

#endif
