// A thread that watches one folder and tells a window which names changed.
#ifndef GLIMVIEW_FOLDER_WATCH_H
#define GLIMVIEW_FOLDER_WATCH_H

#include <windows.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "handles.h"

namespace glimview {

class FolderWatch {
public:
    // What is watched: every name and change of the folder's files and
    // subfolders, or the names of its subfolders alone (a tree of folders
    // need not hear of each file written in them).
    enum class Watching { Everything, SubfolderNames };

    // Whether a changed name is to be told; null: every name.
    using Wanted = bool (*)(const std::string& name);

    // Posts message to window once names are waiting, and not again until
    // they are taken; names that wanted refuses are dropped on the watch's
    // own thread, so that changes nobody looks at (the browser's own
    // thumbnail files, written beside their pictures) never reach the
    // window.  Nothing is watched when the folder cannot be opened
    // (started() says so).
    FolderWatch(HWND window, UINT message, const std::string& folder, Watching watching = Watching::Everything,
                Wanted wanted = nullptr);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool started() const { return thread_.joinable(); }
    // The names changed since the last call; overflowed is set when the
    // system lost count and the whole folder must be looked at again.
    std::vector<std::string> takeChanges(bool& overflowed);
    // Why the watch stopped (the folder went, the system refused), or
    // empty while it watches; the window is told once it has stopped.
    std::string failure();

private:
    void watch();
    void fail(DWORD error);

    HWND window_;
    UINT message_;
    DWORD filter_;
    Wanted wanted_;
    hosts::KernelHandle folder_;
    hosts::KernelHandle stop_;
    hosts::KernelHandle arrived_;
    std::mutex mutex_;
    std::vector<std::string> changes_;
    bool overflowed_ = false;
    bool posted_ = false;   // the window told, the changes not yet taken
    std::string failure_;
    std::thread thread_;
};

}  // namespace glimview

#endif
