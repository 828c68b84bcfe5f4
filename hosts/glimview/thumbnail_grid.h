// The grid of framed thumbnails of one folder, with their names: its window
// class, the folder it shows and the making of missing thumbnails.
#ifndef GLIMVIEW_THUMBNAIL_GRID_H
#define GLIMVIEW_THUMBNAIL_GRID_H

#include <windows.h>

#include <string>
#include <vector>

#include "folder.h"
#include "sorting.h"

namespace glimview {

struct GridReport {
    std::string folder;
    std::string problem;          // what went wrong with the folder, or empty
    std::string selectionProblem; // why the selected picture cannot be made, or empty
    bool readable = false;
    bool writable = true;         // thumbnails go to files
    int folders = 0, pictures = 0;
    int made = 0, toMake = 0;     // this folder's thumbnails taken so far (made or failed), and of how many
    int failed = 0;               // of those taken, the pictures that cannot be made
    bool idle = false;            // nothing waiting, nothing being made
    int inHand = 0;               // thumbnails that workers are making
    SortKey sortKey = SortKey::Name;
    int selected = -1;
    Entry selection;              // valid when selected >= 0
    int columns = 0, scroll = 0, firstVisible = 0, visibleEnd = 0;
    // Palette messages handled: the palette realised in front, and another
    // window's palette changing the system palette.
    int paletteRealised = 0, paletteChanged = 0;
    int paints = 0;
    std::string tooltip;          // the whole name the tooltip last showed
};

struct GridSettings {
    unsigned threads;     // that make thumbnails
    bool reportPaints;    // every paint is a change the owner hears of
};

bool registerThumbnailGrid(HINSTANCE instance);
// A child window that tells its parent about changes with the grid messages.
HWND createThumbnailGrid(HWND parent, int id, const GridSettings& settings);

// Shows folder, selecting the entry called select when there is one.
void showFolder(HWND grid, const std::string& folder, const std::string& select = std::string());
void reloadFolder(HWND grid);
GridReport reportGrid(HWND grid);
// The names of the folder's pictures (not its subfolders), in the grid's order.
std::vector<std::string> pictureNames(HWND grid);
// Shows the entries in the order of key from now on; the selection stays
// on its entry.
void sortGrid(HWND grid, SortKey key);
// Selects the entry called name, if there is one, and scrolls it into view.
void selectName(HWND grid, const std::string& name);

}  // namespace glimview

#endif
