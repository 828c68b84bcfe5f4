// glimview: a picture browser on glim32.dll.  The window's thread owns the
// library; worker threads decode.
#include <windows.h>

#include <string>
#include <vector>

#include "browser.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // The manifest makes the ANSI code page UTF-8: these are UTF-8 too.
    const std::vector<std::string> arguments(__argv + 1, __argv + __argc);
    glimview::Browser browser(instance, glimview::parseOptions(arguments), show);
    return browser.run();
}
