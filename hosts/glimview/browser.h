// The browser as a program runs it: the library open, the frame window
// shown, and the window's messages taken until it closes.
#ifndef GLIMVIEW_BROWSER_H
#define GLIMVIEW_BROWSER_H

#include <windows.h>

#include "library.h"
#include "options.h"

namespace glimview {

class Browser {
public:
    // The browser on what options say, its window shown as show says.
    Browser(HINSTANCE instance, const Options& options, int show);
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Null when the window could not be made.
    HWND frame() const { return frame_; }
    // Takes the messages of the window's thread until the window has
    // closed: the program's exit status.
    int run();

private:
    hosts::Library library_;
    HWND frame_ = nullptr;
};

}  // namespace glimview

#endif
