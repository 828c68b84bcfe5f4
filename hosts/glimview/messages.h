// The messages the browser's windows and threads send one another.
#ifndef GLIMVIEW_MESSAGES_H
#define GLIMVIEW_MESSAGES_H

#include <windows.h>

namespace glimview {

enum : UINT {
    // To the grid: worker threads have results waiting.
    kMessageResultsReady = WM_APP + 1,
    // To the grid: the watched folder changed.
    kMessageFolderChanged,
    // To the frame: the grid's folder, selection or progress changed.
    kMessageGridChanged,
    // To the frame: what the user asked of the grid, a GridActivation.
    kMessageGridActivate,
    // To the frame: the picture view wants the grid back.
    kMessagePictureClosed,
    // To the frame: the picture view shows another picture.
    kMessagePictureMoved,
    // To the frame: a folder whose subfolders the tree shows changed.
    kMessageTreeChanged,
};

// kFolderReplaced: the grid shows another folder of its own accord (the one
// shown was deleted).
enum GridActivation : WPARAM { kEnterFolder, kShowPicture, kGoUp, kFocusTree, kFolderReplaced };

}  // namespace glimview

#endif
