/*
 * Stores a Settings as keys in the Window and Browser sections through the Windows private profile
 * calls, and reads it back. Text is UTF-8 in Settings and UTF-16 in those calls, so it is
 * converted on the way in and out. Loading starts from the defaults and fills in what the file
 * gives; saving leaves out an unset placement, splitter width or order.
 */
#include "settings.h"

#include <shlobj.h>

#include <cwchar>

#include "wide.h"

namespace glimview {

namespace {

const wchar_t kWindow[] = L"Window", kBrowser[] = L"Browser";

// The call returns an unsigned number; the cast makes it signed again, as left and top may be
// negative.
int readNumber(const std::wstring& file, const wchar_t* section, const wchar_t* key, int fallback) {
    return static_cast<int>(GetPrivateProfileIntW(section, key, fallback, file.c_str()));
}

bool writeNumber(const std::wstring& file, const wchar_t* section, const wchar_t* key, long value) {
    return WritePrivateProfileStringW(section, key, std::to_wstring(value).c_str(), file.c_str()) != FALSE;
}

}  // namespace

std::string defaultSettingsPath() {
    wchar_t folder[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return std::string();
    return hosts::utf8(folder, std::wcslen(folder)) + "\\glimview\\glimview.ini";
}

Settings loadSettings(const std::string& path) {
    Settings settings;
    if (path.empty()) return settings;
    const std::wstring file = hosts::wide(path);
    const int width = readNumber(file, kWindow, L"width", 0), height = readNumber(file, kWindow, L"height", 0);
    // A missing file or key reads as 0, so a size above zero is the sign that a placement was
    // stored. The file keeps width and height, not right and bottom: left 100 and width 800 give
    // right 900.
    if (width > 0 && height > 0) {
        settings.placed = true;
        settings.normal.left = readNumber(file, kWindow, L"left", 0);
        settings.normal.top = readNumber(file, kWindow, L"top", 0);
        settings.normal.right = settings.normal.left + width;
        settings.normal.bottom = settings.normal.top + height;
        settings.maximized = readNumber(file, kWindow, L"maximized", 0) != 0;
    }
    settings.treeWidth = readNumber(file, kBrowser, L"tree", 0);
    wchar_t folder[32768] = L"";
    GetPrivateProfileStringW(kBrowser, L"folder", L"", folder, sizeof folder / sizeof folder[0], file.c_str());
    settings.folder = hosts::utf8(folder, std::wcslen(folder));
    wchar_t sort[16] = L"";
    GetPrivateProfileStringW(kBrowser, L"sort", L"name", sort, sizeof sort / sizeof sort[0], file.c_str());
    settings.sort = hosts::utf8(sort, std::wcslen(sort));
    return settings;
}

bool saveSettings(const std::string& path, const Settings& settings) {
    if (path.empty()) return false;
    const std::size_t cut = path.find_last_of('\\');
    // The result is not looked at, since the call also fails when the folder is already there.
    // Only the last level of the path is created.
    if (cut != std::string::npos) CreateDirectoryW(hosts::wide(path.substr(0, cut)).c_str(), nullptr);
    const std::wstring file = hosts::wide(path);
    // &= does not short-circuit: after one failed write the remaining keys are still tried, and
    // the result is false.
    bool written = true;
    if (settings.placed) {
        written &= writeNumber(file, kWindow, L"left", settings.normal.left);
        written &= writeNumber(file, kWindow, L"top", settings.normal.top);
        written &= writeNumber(file, kWindow, L"width", settings.normal.right - settings.normal.left);
        written &= writeNumber(file, kWindow, L"height", settings.normal.bottom - settings.normal.top);
        written &= writeNumber(file, kWindow, L"maximized", settings.maximized ? 1 : 0);
    }
    if (settings.treeWidth > 0) written &= writeNumber(file, kBrowser, L"tree", settings.treeWidth);
    if (!settings.sort.empty())
        written &= WritePrivateProfileStringW(kBrowser, L"sort", hosts::wide(settings.sort).c_str(), file.c_str()) != FALSE;
    // Written even when empty, unlike the order above, so that an earlier folder does not stay in
    // the file.
    written &= WritePrivateProfileStringW(kBrowser, L"folder", hosts::wide(settings.folder).c_str(), file.c_str()) != FALSE;
    return written;
}

}  // namespace glimview
