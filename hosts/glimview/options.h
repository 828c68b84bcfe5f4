// The command line: glimview [--slots N] [--threads N] [--size WxH]
// [--report-state] [--screenshot FILE.png] [--settings FILE.ini]
// [FOLDER].  No system call.
#ifndef GLIMVIEW_OPTIONS_H
#define GLIMVIEW_OPTIONS_H

#include <string>
#include <vector>

namespace glimview {

struct Options {
    std::string folder;          // empty: the last folder shown, else the current folder
    int slots = 0;               // 0: fitted to the screen
    int threads = 0;             // 0: one per processor
    int width = 0, height = 0;   // 0: the system's default window size
    bool reportState = false;    // the title tells a test what the browser is doing
    std::string screenshot;      // saved once the grid is drawn and idle, then the browser closes
    std::string settings;        // the settings file; empty: glimview.ini in the user's application data
    std::string problem;         // what was wrong with the command line
};

Options parseOptions(const std::vector<std::string>& arguments);

// The cache slots for a screen: the cells that fit it three times over, so
// that scrolling back a screen or two still finds them cached, and at most
// what the library keeps.
int slotsForScreen(int screenWidth, int screenHeight);

}  // namespace glimview

#endif
