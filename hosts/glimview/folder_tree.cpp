#include "folder_tree.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "folder_watch.h"
#include "glim32.h"
#include "handles.h"
#include "names.h"
#include "paths.h"
#include "wide.h"

namespace glimview {

namespace {

const char kStateProperty[] = "glimview.folderTree";
constexpr int kIconSide = 24;
enum Icon { kFloppyIcon, kDriveIcon, kFolderIcon, kIconCount };

struct TreeState {
    HIMAGELIST icons = nullptr;
    bool revealing = false;   // selection changes made by revealFolder
    // Each folder whose subfolders are in the tree is watched, so that
    // subfolders made, removed or renamed come and go; the watches tell
    // the tree's parent with this message.
    UINT changedMessage = 0;
    std::map<HTREEITEM, std::unique_ptr<FolderWatch>> watches;
};

TreeState* stateOf(HWND tree) { return static_cast<TreeState*>(GetPropA(tree, kStateProperty)); }

// The drive and folder icons, the stock thumbnails shrunk to icon size.
HIMAGELIST makeIcons(HWND tree) {
    HIMAGELIST icons = ImageList_Create(kIconSide, kIconSide, ILC_COLOR24, kIconCount, 0);
    if (!icons) return nullptr;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = GLIM_WIDTH;
    info.header.biHeight = GLIM_HEIGHT;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 256;
    const BYTE* palette = GLIMGetPalette(nullptr);
    for (int i = 0; i < 256; ++i) info.colours[i] = {palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0};

    hosts::WindowContext screen(tree);
    hosts::MemoryDC memory(screen.dc());
    // A true-colour section, not a bitmap like the screen: on a palette
    // screen that would hold the icons in its few colours, and the image
    // list took them for black.
    BITMAPINFOHEADER stripHeader{};
    stripHeader.biSize = sizeof stripHeader;
    stripHeader.biWidth = kIconSide * kIconCount;
    stripHeader.biHeight = kIconSide;
    stripHeader.biPlanes = 1;
    stripHeader.biBitCount = 32;
    stripHeader.biCompression = BI_RGB;
    void* stripBits = nullptr;
    hosts::GdiObject<HBITMAP> strip(CreateDIBSection(screen.dc(), reinterpret_cast<BITMAPINFO*>(&stripHeader),
                                                     DIB_RGB_COLORS, &stripBits, nullptr, 0));
    if (!memory || !strip) return icons;
    {
        hosts::Selection selected(memory.get(), strip.get());
        SetStretchBltMode(memory.get(), HALFTONE);
        SetBrushOrgEx(memory.get(), 0, 0, nullptr);
        const WORD types[kIconCount] = {GLIM_FLOPPYDRIVE, GLIM_HARDDRIVE, GLIM_DRIVETREE};
        THUMBNAIL record;
        for (int i = 0; i < kIconCount; ++i) {
            GLIMGetStockThumbnail(&record, types[i]);
            StretchDIBits(memory.get(), i * kIconSide, 0, kIconSide, kIconSide, 0, 0, GLIM_WIDTH, GLIM_HEIGHT,
                          record.bitmap, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
        }
    }
    ImageList_Add(icons, strip.get(), nullptr);
    return icons;
}

// Items carry their names in UTF-16, as the control keeps them: a name of
// any script and length that the file system allows goes in and comes back
// whole.
HTREEITEM insertItem(HWND tree, HTREEITEM parent, const std::string& text, int icon, HTREEITEM after = TVI_LAST) {
    std::wstring name = hosts::wide(text);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
    insert.item.pszText = &name[0];
    insert.item.iImage = insert.item.iSelectedImage = icon;
    insert.item.cChildren = 1;   // until it is opened and found empty
    insert.item.lParam = 0;      // 1 once its subfolders are in
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

std::string itemText(HWND tree, HTREEITEM item) {
    // A file name has at most MAX_PATH - 1 units; the buffer grows for
    // anything longer rather than cutting it.
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        TVITEMW query{};
        query.mask = TVIF_TEXT;
        query.hItem = item;
        query.pszText = &text[0];
        query.cchTextMax = static_cast<int>(text.size());
        if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query))) return std::string();
        const std::size_t length = wcsnlen(query.pszText, text.size());
        if (length + 1 < text.size()) return hosts::utf8(query.pszText, length);
        text.assign(text.size() * 2, L'\0');
    }
}

std::string itemPath(HWND tree, HTREEITEM item) {
    std::vector<std::string> parts;
    for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at)) parts.push_back(itemText(tree, at));
    std::string path;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) path = hosts::joinPath(path, *part);
    return path;
}

int compareNames(const std::string& a, const std::string& b) {
    return lstrcmpiW(hosts::wide(a).c_str(), hosts::wide(b).c_str());
}

bool before(const std::string& a, const std::string& b) { return compareNames(a, b) < 0; }

// The subfolders of folder, in the tree's order.
std::vector<std::string> subfoldersOf(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const hosts::FindHandle search(FindFirstFileW(hosts::wide(hosts::joinPath(folder, "*")).c_str(), &found));
    if (search) {
        do {
            const std::wstring_view name(found.cFileName);
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
                names.push_back(hosts::utf8(name.data(), name.size()));
        } while (FindNextFileW(search.get(), &found));
    }
    std::sort(names.begin(), names.end(), before);
    return names;
}

bool filled(HWND tree, HTREEITEM item) {
    TVITEMA query{};
    query.mask = TVIF_PARAM;
    query.hItem = item;
    return TreeView_GetItem(tree, &query) && query.lParam;
}

void setFilled(HWND tree, HTREEITEM item, bool hasChildren) {
    TVITEMA update{};
    update.mask = TVIF_PARAM | TVIF_CHILDREN;
    update.hItem = item;
    update.lParam = 1;
    update.cChildren = hasChildren ? 1 : 0;
    TreeView_SetItem(tree, &update);
}

void fillSubfolders(HWND tree, HTREEITEM item) {
    if (filled(tree, item)) return;
    const std::string folder = itemPath(tree, item);
    const std::vector<std::string> names = subfoldersOf(folder);
    for (const std::string& name : names) insertItem(tree, item, name, kFolderIcon);
    setFilled(tree, item, !names.empty());
    TreeState* state = stateOf(tree);
    if (state && state->changedMessage)
        state->watches[item] = std::make_unique<FolderWatch>(GetParent(tree), state->changedMessage, folder,
                                                             FolderWatch::Watching::SubfolderNames);
}

// The subfolders of a filled item made the same as those on disk: the gone
// ones removed (with their own subfolders), the new ones put in their place
// in the order, the others left as they are, open or not.
void refreshSubfolders(HWND tree, HTREEITEM item) {
    const std::vector<std::string> names = subfoldersOf(itemPath(tree, item));
    std::vector<HTREEITEM> gone;
    for (HTREEITEM child = TreeView_GetChild(tree, item); child; child = TreeView_GetNextSibling(tree, child)) {
        const std::string text = itemText(tree, child);
        if (!std::binary_search(names.begin(), names.end(), text, before)) gone.push_back(child);
    }
    for (HTREEITEM child : gone) TreeView_DeleteItem(tree, child);
    HTREEITEM after = TVI_FIRST, child = TreeView_GetChild(tree, item);
    for (const std::string& name : names) {
        if (child && compareNames(itemText(tree, child), name) == 0) {
            after = child;
            child = TreeView_GetNextSibling(tree, child);
            continue;
        }
        after = insertItem(tree, item, name, kFolderIcon, after);
    }
    setFilled(tree, item, !names.empty());
}

HTREEITEM childNamed(HWND tree, HTREEITEM parent, const std::string& name) {
    for (HTREEITEM child = parent ? TreeView_GetChild(tree, parent) : TreeView_GetRoot(tree); child;
         child = TreeView_GetNextSibling(tree, child))
        if (compareNames(itemText(tree, child), name) == 0) return child;
    return nullptr;
}

// The part of an item's text box in sight, on the screen; empty when none is.
RECT screenBox(HWND tree, HTREEITEM item) {
    RECT box{}, client, inside;
    GetClientRect(tree, &client);
    if (!TreeView_GetItemRect(tree, item, &box, TRUE) || !IntersectRect(&inside, &box, &client)) return RECT{};
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&inside), 2);
    return inside;
}

}  // namespace

HWND createFolderTree(HWND parent, int id, UINT changedMessage) {
    HWND tree = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                    TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
    if (!tree) return nullptr;
    auto* state = new TreeState;
    state->changedMessage = changedMessage;
    SetPropA(tree, kStateProperty, state);
    state->icons = makeIcons(tree);
    if (state->icons) TreeView_SetImageList(tree, state->icons, TVSIL_NORMAL);
    const DWORD drives = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if (!(drives & (1u << letter))) continue;
        const std::string root = std::string(1, static_cast<char>('A' + letter)) + ":\\";
        const UINT type = GetDriveTypeA(root.c_str());
        insertItem(tree, nullptr, root, type == DRIVE_REMOVABLE ? kFloppyIcon : kDriveIcon);
    }
    return tree;
}

void destroyFolderTree(HWND tree) {
    TreeState* state = stateOf(tree);
    if (!state) return;
    RemovePropA(tree, kStateProperty);
    state->watches.clear();
    TreeView_SetImageList(tree, nullptr, TVSIL_NORMAL);
    if (state->icons) ImageList_Destroy(state->icons);
    delete state;
}

void revealFolder(HWND tree, const std::string& folder, bool expand) {
    TreeState* state = stateOf(tree);
    std::vector<std::string> parts;
    for (std::string at = normalFolder(folder); !at.empty(); at = parentFolder(at)) parts.push_back(lastPart(at));
    HTREEITEM item = nullptr;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (item) fillSubfolders(tree, item);
        HTREEITEM child = childNamed(tree, item, *part);
        if (!child) break;
        if (item) TreeView_Expand(tree, item, TVE_EXPAND);
        item = child;
    }
    if (!item) return;
    if (expand) {
        fillSubfolders(tree, item);
        TreeView_Expand(tree, item, TVE_EXPAND);
    }
    state->revealing = true;
    TreeView_SelectItem(tree, item);
    TreeView_EnsureVisible(tree, item);
    // Deep folders scroll the tree sideways; the drives stay in sight.
    SendMessageA(tree, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    state->revealing = false;
}

void folderTreeChanged(HWND tree) {
    TreeState* state = stateOf(tree);
    if (!state) return;
    std::vector<HTREEITEM> changed;
    for (auto& watched : state->watches) {
        bool overflowed = false;
        if (!watched.second->takeChanges(overflowed).empty() || overflowed) changed.push_back(watched.first);
    }
    // One refresh may remove items whose watches are later in the list.
    for (HTREEITEM item : changed)
        if (state->watches.count(item)) refreshSubfolders(tree, item);
}

TreeReport reportTree(HWND tree) {
    TreeReport report;
    for (HTREEITEM drive = TreeView_GetRoot(tree); drive; drive = TreeView_GetNextSibling(tree, drive))
        report.drives.emplace_back(itemText(tree, drive), screenBox(tree, drive));
    const HTREEITEM selected = TreeView_GetSelection(tree);
    if (!selected) return report;
    report.selected = itemPath(tree, selected);
    if (filled(tree, selected))
        for (HTREEITEM child = TreeView_GetChild(tree, selected); child; child = TreeView_GetNextSibling(tree, child))
            report.subfolders.push_back(itemText(tree, child));
    return report;
}

bool folderTreeNotified(HWND tree, const NMHDR* header, std::string& folder) {
    TreeState* state = stateOf(tree);
    if (!state) return false;
    switch (header->code) {
    case TVN_ITEMEXPANDINGA: {
        const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
        if (change->action & TVE_EXPAND) fillSubfolders(tree, change->itemNew.hItem);
        return false;
    }
    case TVN_DELETEITEMA:
        state->watches.erase(reinterpret_cast<const NMTREEVIEWA*>(header)->itemOld.hItem);
        return false;
    case TVN_SELCHANGEDA: {
        if (state->revealing) return false;
        const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
        folder = itemPath(tree, change->itemNew.hItem);
        return true;
    }
    default: return false;
    }
}

}  // namespace glimview
