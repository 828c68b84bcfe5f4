/*
 * Runs a thread for each FolderWatch that reads a folder's changes from the system and gathers
 * their names until the window fetches them. The constructor opens the folder and starts watch(),
 * which fills changes_ and posts the message; takeChanges then hands the names over and permits
 * the next post. The mutex guards changes_, overflowed_, posted_ and failure_, which both sides
 * use. Setting stop_ ends the thread, and the destructor waits for that.
 */
#include "folder_watch.h"

#include <cstdint>

#include "errors.h"

#include "wide.h"

namespace glimview {

namespace {

// Changes come in bursts (a copy is a create and several writes, a
// thumbnail written three changes): those of a little while are gathered
// for one read, which the system keeps for the next call, so that a burst
// wakes the watch a few times rather than once per change.
constexpr DWORD kGatherMs = 30;

constexpr DWORD kWatched = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_ATTRIBUTES;

}  // namespace

FolderWatch::FolderWatch(HWND window, UINT message, const std::string& folder, Watching watching, Wanted wanted)
    : window_(window),
      message_(message),
      filter_(watching == Watching::Everything ? kWatched : FILE_NOTIFY_CHANGE_DIR_NAME),
      wanted_(wanted),
      folder_(CreateFileW(hosts::wide(folder).c_str(), FILE_LIST_DIRECTORY,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)),
      stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      arrived_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    // The thread starts last, when the handles and members it uses exist. If a handle is missing
    // there is no thread, and started() is false.
    if (folder_ && stop_ && arrived_) thread_ = std::thread(&FolderWatch::watch, this);
}

FolderWatch::~FolderWatch() {
    if (thread_.joinable()) {
        SetEvent(stop_.get());
        thread_.join();
    }
}

std::string FolderWatch::failure() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

void FolderWatch::fail(DWORD error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = error == ERROR_SUCCESS ? std::string("the system stopped reporting its changes")
                                          : hosts::errorText(HRESULT_FROM_WIN32(error));
    }
    // Sent without regard to posted_, so that the window hears of the end even while names wait to
    // be taken.
    PostMessageA(window_, message_, 0, 0);
}

std::vector<std::string> FolderWatch::takeChanges(bool& overflowed) {
    std::lock_guard<std::mutex> lock(mutex_);
    overflowed = overflowed_;
    overflowed_ = false;
    // Cleared under the same lock that takes the names, so that a name arriving just afterwards
    // brings a message of its own.
    posted_ = false;
    std::vector<std::string> taken;
    taken.swap(changes_);
    return taken;
}

void FolderWatch::watch() {
    // DWORD-aligned, as the notification records require.
    std::vector<std::uint32_t> buffer(64 * 1024);
    const DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof buffer[0]);
    for (;;) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = arrived_.get();
        ResetEvent(arrived_.get());
        if (!ReadDirectoryChangesW(folder_.get(), buffer.data(), bytes, FALSE, filter_, nullptr, &overlapped, nullptr))
            return fail(GetLastError());
        HANDLE events[] = {stop_.get(), arrived_.get()};
        const DWORD woke = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woke != WAIT_OBJECT_0 + 1) {
            // The system may still write to buffer and overlapped, which go when this function
            // returns, so the read is cancelled and its end waited for. CancelIo reaches it
            // because this same thread began it.
            CancelIo(folder_.get());
            DWORD ignored = 0;
            GetOverlappedResult(folder_.get(), &overlapped, &ignored, TRUE);
            return;
        }
        DWORD filled = 0;
        if (!GetOverlappedResult(folder_.get(), &overlapped, &filled, FALSE)) return fail(GetLastError());
        bool post = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (filled == 0) {
                overflowed_ = true;   // more changes than the buffer held
            } else {
                const auto* record = reinterpret_cast<const BYTE*>(buffer.data());
                for (;;) {
                    const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(record);
                    // FileNameLength counts bytes and the name has no closing null: 16 bytes are 8
                    // characters.
                    std::string name = hosts::utf8(info->FileName, info->FileNameLength / sizeof(WCHAR));
                    // wanted_ runs with the mutex held, so it must not call back into this watch.
                    if (!wanted_ || wanted_(name)) changes_.push_back(std::move(name));
                    if (info->NextEntryOffset == 0) break;
                    record += info->NextEntryOffset;
                }
            }
            post = !posted_ && (overflowed_ || !changes_.empty());
            if (post) posted_ = true;
        }
        if (post) PostMessageA(window_, message_, 0, 0);
        // No read is pending during this pause, so a stop can return without cancelling one.
        if (WaitForSingleObject(stop_.get(), kGatherMs) == WAIT_OBJECT_0) return;
    }
}

}  // namespace glimview
