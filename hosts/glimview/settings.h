// What the browser remembers between runs, in an INI file under the
// user's application data (%APPDATA%\glimview\glimview.ini): the window's
// place, the splitter, the last folder shown, the grid's order.
#ifndef GLIMVIEW_SETTINGS_H
#define GLIMVIEW_SETTINGS_H

#include <windows.h>

#include <string>

namespace glimview {

struct Settings {
    bool placed = false;        // normal and maximized hold a placement
    RECT normal{};              // the window's restored place, in workspace coordinates
    bool maximized = false;
    int treeWidth = 0;          // 0: the default
    std::string folder;         // empty: none yet
    std::string sort;           // the grid's order, by sortKeyName
};

// The settings file of this user, or the empty string when the system
// names no application data folder.
std::string defaultSettingsPath();

// What path holds; the defaults where it holds nothing readable.
Settings loadSettings(const std::string& path);
// Writes settings to path, making its folder; false when it cannot.
bool saveSettings(const std::string& path, const Settings& settings);

}  // namespace glimview

#endif
