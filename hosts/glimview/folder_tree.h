// The folder tree pane: drives and the folders under them, filled in as
// they are opened.  A tree-view control whose notifications the frame
// passes here.
#ifndef GLIMVIEW_FOLDER_TREE_H
#define GLIMVIEW_FOLDER_TREE_H

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

namespace glimview {

// The folders whose subfolders are in the tree are watched; a change is told
// to parent with changedMessage, and folderTreeChanged then takes it.
HWND createFolderTree(HWND parent, int id, UINT changedMessage);
void destroyFolderTree(HWND tree);
// Opens the tree down to folder and selects it, without asking to go there;
// with expand, opens folder itself too.
void revealFolder(HWND tree, const std::string& folder, bool expand = false);
// Brings the subfolders of every watched folder up to date.
void folderTreeChanged(HWND tree);

struct TreeReport {
    std::string selected;                  // the folder selected
    std::vector<std::string> subfolders;   // its subfolders in the tree, when they are in
    // The drives at the top, with where their texts are on the screen as
    // far as they are in sight, for a look at how they are drawn.
    std::vector<std::pair<std::string, RECT>> drives;
};
TreeReport reportTree(HWND tree);

// Handles a notification of the tree; true with folder set when the user
// picked a folder to show.
bool folderTreeNotified(HWND tree, const NMHDR* header, std::string& folder);

}  // namespace glimview

#endif
