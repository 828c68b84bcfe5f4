/*
 * Builds the browser's main window and ties its parts together: the folder tree, the thumbnail
 * grid, the picture view that takes the grid's place, and the status bar. The children report by
 * notifications and posted messages; frameProcedure passes these to handlers, which move folder,
 * selection and focus between the views and mostly end in onGridChanged, where status bar and
 * title are rebuilt from a fresh report. What must last is held in one FrameState, made in
 * onCreate, reached through the window's user data and deleted in onDestroy. registerFrameWindow
 * must come before createFrameWindow, and showFrameWindow after it.
 */
#include "frame_window.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "folder_tree.h"
#include "handles.h"
#include "wide.h"
#include "messages.h"
#include "names.h"
#include "paths.h"
#include "picture_view.h"
#include "settings.h"
#include "png.h"
#include "thumbnail_grid.h"

namespace glimview {

namespace {

const char kClassName[] = "GlimviewFrame";
enum ChildId { kTreeId = 1, kGridId, kPictureId, kStatusId };
// The View menu's sort orders, in SortKey's order; Ctrl+1 to Ctrl+4.
enum CommandId { kSortByName = 100, kSortByDate, kSortBySize, kSortByType };
// The tree's width until the splitter is moved, and the least that the
// splitter leaves the tree and the grid.
constexpr int kTreeWidth = 200;
// The splitter keeps to both limits while dragged; layout holds only to the grid's, and lets the
// tree shrink to nothing in a narrow window.
constexpr int kLeastTreeWidth = 60, kLeastGridWidth = 160;
constexpr int kSplitGap = 5;
constexpr UINT_PTR kTreeChangeTimer = 1;
// Setting a timer with an id already in use replaces it, so the wait starts again with each
// message: changes at 0 and 100 ms lead to one reading of the tree, at 250 ms.
constexpr UINT kTreeChangeSettleMs = 150;

// All that belongs to one frame window. The window owns it: a handler must not use it once
// onDestroy has run.
struct FrameState {
    HWND window = nullptr;
    HWND tree = nullptr, grid = nullptr, picture = nullptr, status = nullptr;
    Options options;
    unsigned threads = 1;
    std::string commandLineProblem;
    // The title last set, kept so that onGridChanged can leave the window alone when nothing in it
    // changed.
    std::string title;
    bool screenshotTaken = false;
    std::string settingsPath;
    Settings settings;             // as loaded; saved when the window goes
    // The width wished for, which may be more than the window has room for; layout cuts it down
    // for the moment without changing it here.
    int treeWidth = kTreeWidth;    // as the splitter left it
    bool splitting = false;        // the splitter is being dragged
    HACCEL accelerators = nullptr;
};

FrameState* stateOf(HWND window) { return reinterpret_cast<FrameState*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

// Handed through CreateWindowExA to onCreate. It points at the caller's options, so onCreate
// copies them rather than keep the pointer.
struct CreateParameters {
    const Options* options;
    unsigned threads;
};

// Made, failed and waiting apart: "making thumbnails 12 / 30, 1 failed",
// then "28 thumbnails made, 2 failed".
std::string progressText(const GridReport& report) {
    // With nothing to make the text is empty, which also clears the status bar's part.
    if (report.toMake == 0) return std::string();
    const std::string failed = report.failed ? ", " + std::to_string(report.failed) + " failed" : std::string();
    if (report.made < report.toMake)
        return "making thumbnails " + std::to_string(report.made) + " / " + std::to_string(report.toMake) + failed;
    // The made count includes the failures, so they are taken off at the end: 5 of 5 with 4 failed
    // reads "1 thumbnail made, 4 failed".
    const int made = report.made - report.failed;
    return std::to_string(made) + (made == 1 ? " thumbnail made" : " thumbnails made") + failed;
}

std::string countText(const GridReport& report) {
    std::string text = std::to_string(report.pictures) + (report.pictures == 1 ? " picture" : " pictures");
    if (report.folders) text += ", " + std::to_string(report.folders) + (report.folders == 1 ? " folder" : " folders");
    return text;
}

std::string selectionText(const GridReport& report) {
    // A negative index means that nothing is selected, and the selection entry is then not looked
    // at.
    if (report.selected < 0) return std::string();
    const Entry& e = report.selection;
    if (e.isFolder) return e.name + ", folder";
    std::string text = e.name + ", " + sizeText(e.size);
    // The size in pixels is left out as long as no width is known.
    if (e.width > 0) text += ", " + std::to_string(e.width) + " x " + std::to_string(e.height);
    // Why, in the problem field, which has the room for it.
    if (e.state == ThumbnailState::Undecodable) text += ", cannot be decoded";
    if (e.state == ThumbnailState::Encrypted) text += ", encrypted";
    return text;
}

// What is wrong: with the command line or the folder, and with the selected
// picture while it is selected.
std::string problemText(const FrameState& s, const GridReport& report) {
    // A command line problem hides the folder's; the selected picture's is added after either,
    // with "; " between.
    const std::string& general = !s.commandLineProblem.empty() ? s.commandLineProblem : report.problem;
    if (report.selectionProblem.empty()) return general;
    return general.empty() ? report.selectionProblem : general + "; " + report.selectionProblem;
}

std::string statusFitText(HWND status);

// For tests: what the browser is doing, in its title, as key=value fields.
std::string stateText(const FrameState& s, const GridReport& report) {
    // The place of the view shown: the grid's, or the picture's.
    const bool picture = pictureShown(s.picture);
    const HWND view = picture ? s.picture : s.grid;
    RECT grid;
    // A client rectangle starts at 0,0, so its right and bottom are the view's width and height;
    // only the origin needs turning into screen coordinates.
    GetClientRect(view, &grid);
    POINT origin = {0, 0};
    ClientToScreen(view, &origin);
    // Idle once nothing waits to be made, decoded or painted: a test may
    // then compare the screen with what it should show.
    const bool painted = !GetUpdateRect(view, nullptr, FALSE);
    const bool settled = report.idle && painted && (!picture || pictureSettled(s.picture));
    char text[512];
    // Only numbers and short fixed words go into this buffer. Names, paths and messages, which may
    // be of any length, are joined as strings further down.
    std::snprintf(text, sizeof text,
                  " |state=%s|painted=%d|view=%s|selected=%d|entries=%d|columns=%d|scroll=%d|visible=%d-%d|made=%d/%d"
                  "|inhand=%d|grid=%ld,%ld,%ld,%ld|writable=%d|realised=%d|palettechanged=%d|paints=%d"
                  "|focus=%s|tree=%d|sort=%s|",
                  settled ? "idle" : "busy", painted ? 1 : 0,
                  picture ? "picture" : "grid", report.selected, report.folders + report.pictures, report.columns,
                  report.scroll, report.firstVisible, report.visibleEnd, report.made, report.toMake, report.inHand, origin.x,
                  origin.y, grid.right, grid.bottom, report.writable ? 1 : 0, report.paletteRealised,
                  report.paletteChanged, report.paints,
                  GetFocus() == s.tree ? "tree" : GetFocus() == s.grid ? "grid" : GetFocus() == s.picture ? "picture" : "other",
                  s.treeWidth, sortKeyName(report.sortKey));
    const std::string problem = problemText(s, report);
    const TreeReport tree = reportTree(s.tree);
    std::string subfolders;
    for (const std::string& name : tree.subfolders) subfolders += (subfolders.empty() ? "" : ",") + name;
    auto boxText = [](const RECT& box) {
        return std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.right) + "," +
               std::to_string(box.bottom);
    };
    std::string drives;
    // The drives are parted by ";" because their boxes already use commas:
    // name@left,top,right,bottom;name@...
    for (const auto& drive : tree.drives) drives += (drives.empty() ? "" : ";") + drive.first + "@" + boxText(drive.second);
    const std::string treeText = "treeselected=" + tree.selected + "|treesubfolders=" + subfolders +
                                 "|treedrives=" + drives + "|";
    if (picture) {
        const PictureReport shown = reportPicture(s.picture);
        // Written over the closing null of the first part, with the space left in the buffer as
        // its limit. The position counts from 0 and is shown from 1.
        std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text),
                      "position=%d/%d|zoom=%s|shown=%dx%d|place=%d,%d|", shown.position + 1, shown.count,
                      shown.actualSize ? "actual" : "fit", shown.shownWidth, shown.shownHeight, shown.left, shown.top);
    }
    const std::string pictureText = picture ? "picture=" + describePicture(s.picture) + "|" : std::string();
    return text + pictureText + treeText + "progress=" + progressText(report) + "|selection=" + selectionText(report) + "|" + std::string("tooltip=") + report.tooltip + "|problem=" + problem + "|name=" + (report.selected >= 0 ? report.selection.name : "") + "|statusparts=" + statusFitText(s.status) + "|";
}

void setPart(HWND status, int part, const std::string& text) {
    const std::wstring wide = hosts::wide(text);
    SendMessageW(status, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(wide.c_str()));
}

void takeScreenshot(FrameState& s);

// Brings the status bar and the title in line with the grid and the picture view. It works from a
// new report each time and keeps only the title, so it may be called whenever something could have
// changed, and as often as needed.
void onGridChanged(HWND window) {
    FrameState& s = *stateOf(window);
    const GridReport report = reportGrid(s.grid);
    std::string folderText = report.folder;
    const std::string problem = problemText(s, report);
    if (!problem.empty()) folderText += "  -  " + problem;
    setPart(s.status, 0, folderText);
    setPart(s.status, 1, countText(report));
    setPart(s.status, 2, progressText(report));
    setPart(s.status, 3, pictureShown(s.picture) ? describePicture(s.picture) : selectionText(report));
    std::string title = lastPart(report.folder) + " - glimview";
    if (s.options.reportState) title += stateText(s, report);
    if (title != s.title) {
        s.title = title;
        SetWindowTextW(window, hosts::wide(title).c_str());
    }
    // Tried last, when the parts and the title are up to date, and only once the grid has nothing
    // more to do.
    if (!s.options.screenshot.empty() && !s.screenshotTaken && report.idle) takeScreenshot(s);
}

// The width text takes in the status bar's font, with the part's margins.
int statusTextWidth(HWND status, const std::wstring& text) {
    hosts::WindowContext dc(status);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(status, WM_GETFONT, 0, 0));
    // A control that uses the system font answers WM_GETFONT with null; a stock font then stands
    // in for the measuring.
    hosts::Selection selected(dc.dc(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32W(dc.dc(), text.c_str(), static_cast<int>(text.size()), &extent);
    return extent.cx + 12;
}

int statusTextWidth(HWND status, const char* text) { return statusTextWidth(status, hosts::wide(text)); }

// For tests: each status bar part's width and the width its text takes,
// "part:text" in pixels, comma-separated, so that a test sees a text cut.
std::string statusFitText(HWND status) {
    std::string fits;
    const int parts = static_cast<int>(SendMessageW(status, SB_GETPARTS, 0, 0));
    for (int part = 0; part < parts; ++part) {
        RECT place{};
        SendMessageW(status, SB_GETRECT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(&place));
        // The low word of the answer is the length and the high word the way the part is drawn.
        // One more character makes room for the closing null, which the resize below takes off
        // again.
        std::wstring text(LOWORD(SendMessageW(status, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0)) + 1, L'\0');
        SendMessageW(status, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::wcslen(text.c_str()));
        // An empty part counts as 0, without the margins that statusTextWidth would add.
        fits += (part ? "," : "") + std::to_string(place.right - place.left) + ":" +
                std::to_string(text.empty() ? 0 : statusTextWidth(status, text));
    }
    return fits;
}

void layout(FrameState& s) {
    RECT client;
    GetClientRect(s.window, &client);
    // A status bar places itself along the parent's bottom edge on WM_SIZE, whatever sizes are
    // passed. It comes first because the height read next is what the other children must leave
    // free.
    SendMessageA(s.status, WM_SIZE, 0, 0);
    RECT status;
    GetWindowRect(s.status, &status);
    const int statusHeight = status.bottom - status.top;
    const int height = std::max(0L, client.bottom - statusHeight);
    // The grid's least width is kept before the tree's: in a client area 320 wide, a tree of 200
    // gets 320 - 5 - 160 = 155. s.treeWidth stays 200, so the tree grows back with the window.
    const int treeWidth = std::max(0, std::min<int>(s.treeWidth, client.right - kSplitGap - kLeastGridWidth));
    MoveWindow(s.tree, 0, 0, treeWidth, height, TRUE);
    const int right = treeWidth + kSplitGap, width = std::max(0L, client.right - right);
    MoveWindow(s.grid, right, 0, width, height, TRUE);
    // Grid and picture lie in the same place and one of them is hidden, so switching between them
    // needs no new layout.
    MoveWindow(s.picture, right, 0, width, height, TRUE);
    // The counts and the progress get the room their longest text takes in
    // the status bar's font, the selection a good part; the folder the rest.
    const int counts = statusTextWidth(s.status, "88888 pictures, 8888 folders");
    const int progress = statusTextWidth(s.status, "making thumbnails 88888 / 88888, 88888 failed");
    // A quarter of the width, but at least 260: 400 in a client area of 1600, 260 in one of 1000.
    const int selection = std::max(260, static_cast<int>(client.right / 4));
    // These are the parts' right edges, not their widths, and -1 runs to the end of the bar. The
    // lower limits keep the edges rising in a narrow window: at 320 they come out as 100, 200 and
    // 300.
    const int widths[] = {std::max<int>(100, client.right - selection - progress - counts),
                          std::max<int>(200, client.right - selection - progress),
                          std::max<int>(300, client.right - selection), -1};
    SendMessageA(s.status, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(widths));
}

// Goes to a folder from within the frame: closes a picture, fills the grid, then brings the tree
// along. The grid comes before the tree, so that a notice from the tree about this same folder
// finds it already shown and onNotify does nothing. It does not refresh the status bar itself.
void goTo(FrameState& s, const std::string& folder, const std::string& select = std::string()) {
    if (pictureShown(s.picture)) {
        hidePicture(s.picture);
        ShowWindow(s.grid, SW_SHOW);
    }
    showFolder(s.grid, folder, select);
    revealFolder(s.tree, folder);
    SetFocus(s.grid);
}

// Acts on what the grid asks for. The selection is read anew, since the message carries only the
// kind of request, and a request that no longer fits it is passed over. Each case ends in the same
// refresh.
void onActivate(HWND window, GridActivation what) {
    FrameState& s = *stateOf(window);
    const GridReport report = reportGrid(s.grid);
    switch (what) {
    case kEnterFolder:
        if (report.selected >= 0 && report.selection.isFolder) goTo(s, hosts::joinPath(report.folder, report.selection.name));
        break;
    case kShowPicture: {
        if (report.selected < 0 || report.selection.isFolder) break;
        std::vector<std::string> names = pictureNames(s.grid);
        const auto at = std::find(names.begin(), names.end(), report.selection.name);
        // showPictures takes an index into this list, so the selected picture is looked up by
        // name. If it is not there the grid simply stays.
        if (at == names.end()) break;
        // Worked out before names is moved into the call below.
        const int position = static_cast<int>(at - names.begin());
        showPictures(s.picture, report.folder, std::move(names), position);
        ShowWindow(s.grid, SW_HIDE);
        ShowWindow(s.picture, SW_SHOW);
        SetFocus(s.picture);
        break;
    }
    case kFocusTree:
        SetFocus(s.tree);
        break;
    case kFolderReplaced:
        // A picture of the folder that went is not shown either.
        if (pictureShown(s.picture)) {
            hidePicture(s.picture);
            ShowWindow(s.grid, SW_SHOW);
            SetFocus(s.grid);
        }
        revealFolder(s.tree, report.folder);
        break;
    case kGoUp: {
        // An empty parent means there is nothing above, and the grid stays where it is.
        const std::string up = parentFolder(report.folder);
        // Back in the folder above, the one just left is selected.
        if (!up.empty()) goTo(s, up, lastPart(report.folder));
        break;
    }
    }
    onGridChanged(window);
}

// The grid's selection follows the picture shown, so that the grid comes
// back on it.
void onPictureMoved(HWND window) {
    FrameState& s = *stateOf(window);
    selectName(s.grid, reportPicture(s.picture).name);
    onGridChanged(window);
}

// Reached by the picture view's own message and from onNotify, when a folder is picked in the tree
// while a picture is shown. The views are switched before the refresh, because the status text
// depends on which one is shown.
void onPictureClosed(HWND window) {
    FrameState& s = *stateOf(window);
    hidePicture(s.picture);
    ShowWindow(s.grid, SW_SHOW);
    SetFocus(s.grid);
    onGridChanged(window);
}

// The window as it is on the screen, saved as a PNG file, then the browser
// closes: how the README's screenshot is made.
void takeScreenshot(FrameState& s) {
    // Set before the work starts, so that further idle reports ahead of the closing do not take a
    // second picture.
    s.screenshotTaken = true;
    UpdateWindow(s.window);
    RECT client;
    GetClientRect(s.window, &client);
    hosts::WindowContext screen(s.window);
    imaging::Canvas canvas(client.right, client.bottom);
    if (canvas && BitBlt(canvas.dc(), 0, 0, client.right, client.bottom, screen.dc(), 0, 0, SRCCOPY)) {
        // GDI may hold drawing calls back in a batch; the copy has to be complete before the
        // canvas's pixels are read.
        GdiFlush();
        imaging::savePng(s.options.screenshot, canvas, 1, {{"Software", "glimview"}});
    }
    // Posted rather than sent: closing deletes the FrameState, which onGridChanged is still using
    // up the stack. It is posted even when no file could be saved, so the program ends either way.
    PostMessageA(s.window, WM_CLOSE, 0, 0);
}

void sortBy(FrameState& s, SortKey key) {
    sortGrid(s.grid, key);
    // The command ids run in step with SortKey from 0: key 2 gives 102, kSortBySize. The menu mark
    // moves within this range.
    const UINT first = kSortByName, chosen = kSortByName + static_cast<UINT>(key);
    CheckMenuRadioItem(GetMenu(s.window), first, kSortByType, chosen, MF_BYCOMMAND);
}

void onCommand(HWND window, int id, HWND, UINT) {
    FrameState& s = *stateOf(window);
    // Menu and shortcut keys arrive here with the same ids. The children's ids, 1 to 4, lie
    // outside the range, so their own WM_COMMAND messages are not taken for a sort order.
    if (id >= kSortByName && id <= kSortByType) sortBy(s, static_cast<SortKey>(id - kSortByName));
}

HMENU makeMenu() {
    // The popup belongs to the bar and the bar to the window it is given to, so both go with the
    // window. The key names after the tabs are only text; makeAccelerators makes the keys work.
    HMENU bar = CreateMenu(), view = CreatePopupMenu();
    AppendMenuW(view, MF_STRING, kSortByName, L"Sort by &name\tCtrl+1");
    AppendMenuW(view, MF_STRING, kSortByDate, L"Sort by &date\tCtrl+2");
    AppendMenuW(view, MF_STRING, kSortBySize, L"Sort by &size\tCtrl+3");
    AppendMenuW(view, MF_STRING, kSortByType, L"Sort by &type\tCtrl+4");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
    return bar;
}

// The table is not tied to a window, so onDestroy has to free it.
HACCEL makeAccelerators() {
    ACCEL keys[] = {{FVIRTKEY | FCONTROL, '1', kSortByName},
                    {FVIRTKEY | FCONTROL, '2', kSortByDate},
                    {FVIRTKEY | FCONTROL, '3', kSortBySize},
                    {FVIRTKEY | FCONTROL, '4', kSortByType}};
    return CreateAcceleratorTableW(keys, static_cast<int>(sizeof keys / sizeof keys[0]));
}

LRESULT onNotify(HWND window, int, NMHDR* header) {
    FrameState& s = *stateOf(window);
    std::string folder;
    // Tab goes back and forth between the tree and the grid.
    if (header->hwndFrom == s.tree && header->code == TVN_KEYDOWN &&
        reinterpret_cast<const NMTVKEYDOWN*>(header)->wVKey == VK_TAB) {
        SetFocus(s.grid);
        return 0;
    }
    // The state report says where the focus is.
    if (header->hwndFrom == s.tree && header->code == NM_SETFOCUS) onGridChanged(window);
    // The folder is put in its normal form before comparing, so that picking the one already
    // shown, perhaps spelled otherwise, does not load it again.
    if (header->hwndFrom == s.tree && folderTreeNotified(s.tree, header, folder) &&
        normalFolder(folder) != reportGrid(s.grid).folder) {
        if (pictureShown(s.picture)) onPictureClosed(window);
        // The tree is not told to reveal the folder, since the pick came from there.
        showFolder(s.grid, folder);
    }
    return 0;
}

void onSize(HWND window, UINT, int, int) { layout(*stateOf(window)); }

void onTimer(HWND window, UINT id) {
    // A window timer repeats until it is killed; this makes it go off once per settling.
    KillTimer(window, id);
    if (id != kTreeChangeTimer) return;
    folderTreeChanged(stateOf(window)->tree);
    onGridChanged(window);
}

void onSetFocus(HWND window, HWND) {
    FrameState& s = *stateOf(window);
    // The frame has no use for the keyboard itself, so when it gets the focus, as on activation,
    // it hands it to the view in sight.
    SetFocus(pictureShown(s.picture) ? s.picture : s.grid);
}

void onGetMinMaxInfo(HWND, LPMINMAXINFO info) {
    info->ptMinTrackSize.x = 320;
    info->ptMinTrackSize.y = 240;
}

BOOL onQueryNewPalette(HWND window) {
    FrameState& s = *stateOf(window);
    // Windows asks only the top-level window; the view in sight realises its palette and its
    // answer is passed back.
    return static_cast<BOOL>(SendMessageA(pictureShown(s.picture) ? s.picture : s.grid, WM_QUERYNEWPALETTE, 0, 0));
}

void onPaletteChanged(HWND window, HWND changer) {
    FrameState& s = *stateOf(window);
    // Both views are told, the hidden one too. The window that caused the change goes along, so
    // that a view can tell its own change from another's.
    const WPARAM from = reinterpret_cast<WPARAM>(changer);
    SendMessageA(s.grid, WM_PALETTECHANGED, from, 0);
    SendMessageA(s.picture, WM_PALETTECHANGED, from, 0);
}

// Makes the state and the children. Returning false becomes -1 through HANDLE_MSG; Windows then
// destroys the window and CreateWindowExA returns null.
BOOL onCreate(HWND window, LPCREATESTRUCT create) {
    const auto* parameters = static_cast<const CreateParameters*>(create->lpCreateParams);
    auto* s = new FrameState;
    s->window = window;
    s->options = *parameters->options;
    s->threads = parameters->threads;
    s->commandLineProblem = s->options.problem;
    s->settingsPath = s->options.settings.empty() ? defaultSettingsPath() : s->options.settings;
    s->settings = loadSettings(s->settingsPath);
    // A saved width below the least, or none saved, leaves the default of 200.
    if (s->settings.treeWidth >= kLeastTreeWidth) s->treeWidth = s->settings.treeWidth;
    // Stored before the children are made, because they may send notifications while being created
    // and the handlers need the state by then.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
    s->tree = createFolderTree(window, kTreeId, kMessageTreeChanged);
    s->grid = createThumbnailGrid(window, kGridId, {s->threads, s->options.reportState});
    s->picture = createPictureView(window, kPictureId);
    s->status = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusId)), create->hInstance, nullptr);
    return s->tree && s->grid && s->picture && s->status;
}

// The window's place, the splitter and the folder, for the next start.
void saveFrameSettings(FrameState& s) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(s.window, &placement)) {
        s.settings.placed = true;
        // This is the restored rectangle even while the window is maximized, so place and
        // maximized state are saved apart.
        s.settings.normal = placement.rcNormalPosition;
        s.settings.maximized = placement.showCmd == SW_SHOWMAXIMIZED;
    }
    s.settings.treeWidth = s.treeWidth;
    const GridReport report = reportGrid(s.grid);
    s.settings.folder = report.folder;
    s.settings.sort = sortKeyName(report.sortKey);
    saveSettings(s.settingsPath, s.settings);
}

// The splitter: the gap between the tree and the views, dragged.
bool overSplitter(const FrameState& s, int x) {
    RECT tree;
    GetWindowRect(s.tree, &tree);
    // Turns both corners from screen to client coordinates, which the mouse position is in. With a
    // tree 200 wide, x from 200 to 204 is over the splitter.
    MapWindowPoints(nullptr, s.window, reinterpret_cast<POINT*>(&tree), 2);
    return x >= tree.right && x < tree.right + kSplitGap;
}

BOOL onSetCursor(HWND window, HWND over, UINT hit, UINT message) {
    FrameState& s = *stateOf(window);
    POINT at;
    // WM_SETCURSOR carries no position, so the pointer is asked for. A child's default handling
    // passes the message up to its parent, hence the test below that the pointer is over the frame
    // itself.
    GetCursorPos(&at);
    ScreenToClient(window, &at);
    if (over == window && hit == HTCLIENT && (s.splitting || overSplitter(s, at.x))) {
        SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_SIZEWE)));
        return TRUE;
    }
    return FORWARD_WM_SETCURSOR(window, over, hit, message, DefWindowProcA);
}

void onLButtonDown(HWND window, BOOL, int x, int, UINT) {
    FrameState& s = *stateOf(window);
    if (!overSplitter(s, x)) return;
    s.splitting = true;
    // With the capture the moves and the release keep coming here when the pointer leaves the
    // narrow gap or crosses a child.
    SetCapture(window);
}

void onMouseMove(HWND window, int x, int, UINT) {
    FrameState& s = *stateOf(window);
    if (!s.splitting) return;
    RECT client;
    GetClientRect(window, &client);
    // Half the gap is taken off so that the pointer stays at its middle: x = 302 gives 300. In a
    // client area of 800 the most is 800 - 5 - 160 = 635. The tree's least width is applied last
    // and wins where both cannot be kept.
    s.treeWidth = std::max<int>(kLeastTreeWidth, std::min<int>(x - kSplitGap / 2, client.right - kSplitGap - kLeastGridWidth));
    layout(s);
    // The state text holds the tree's width and the view's place, so it is renewed with every
    // move.
    onGridChanged(window);
}

void onLButtonUp(HWND window, int, int, UINT) {
    FrameState& s = *stateOf(window);
    if (!s.splitting) return;
    s.splitting = false;
    ReleaseCapture();
}

void onDestroy(HWND window) {
    FrameState* s = stateOf(window);
    if (s) {
        // The settings come first: they are read from the grid, and on WM_DESTROY the children
        // still exist.
        saveFrameSettings(*s);
        if (s->accelerators) DestroyAcceleratorTable(s->accelerators);
        if (s->tree) destroyFolderTree(s->tree);
        // Messages such as WM_NCDESTROY still follow. With the pointer cleared, frameProcedure
        // leaves them to the default handling instead of reaching the deleted state.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete s;
    }
    PostQuitMessage(0);
}

LRESULT CALLBACK frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Some messages, WM_GETMINMAXINFO among them, arrive before WM_CREATE, and others after the
    // state is gone. The handlers below use stateOf without a test and rely on this one.
    if (message != WM_CREATE && message != WM_DESTROY && !stateOf(window))
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        HANDLE_MSG(window, WM_CREATE, onCreate);
        HANDLE_MSG(window, WM_DESTROY, onDestroy);
        HANDLE_MSG(window, WM_SIZE, onSize);
        HANDLE_MSG(window, WM_TIMER, onTimer);
        HANDLE_MSG(window, WM_SETCURSOR, onSetCursor);
        HANDLE_MSG(window, WM_LBUTTONDOWN, onLButtonDown);
        HANDLE_MSG(window, WM_MOUSEMOVE, onMouseMove);
        HANDLE_MSG(window, WM_LBUTTONUP, onLButtonUp);
        HANDLE_MSG(window, WM_NOTIFY, onNotify);
        HANDLE_MSG(window, WM_COMMAND, onCommand);
        HANDLE_MSG(window, WM_SETFOCUS, onSetFocus);
        HANDLE_MSG(window, WM_GETMINMAXINFO, onGetMinMaxInfo);
        HANDLE_MSG(window, WM_QUERYNEWPALETTE, onQueryNewPalette);
        HANDLE_MSG(window, WM_PALETTECHANGED, onPaletteChanged);
    case kMessageGridChanged:
        onGridChanged(window);
        return 0;
    case kMessageGridActivate:
        onActivate(window, static_cast<GridActivation>(wParam));
        return 0;
    case kMessagePictureClosed:
        onPictureClosed(window);
        return 0;
    case kMessagePictureMoved:
        onPictureMoved(window);
        return 0;
    case kMessageTreeChanged:
        // Changes come in bursts: they are taken once it has settled a little.
        SetTimer(window, kTreeChangeTimer, kTreeChangeSettleMs, nullptr);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

// Registers the classes of the two views as well, which onCreate needs for its children; false if
// any of the three fails.
bool registerFrameWindow(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = frameProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExA(&windowClass) && registerThumbnailGrid(instance) && registerPictureView(instance);
}

HWND createFrameWindow(HINSTANCE instance, const Options& options, unsigned threads) {
    CreateParameters parameters{&options, threads};
    // A size of 0 means none was given, and Windows chooses.
    const int width = options.width ? options.width : CW_USEDEFAULT;
    const int height = options.height ? options.height : CW_USEDEFAULT;
    // Created without WS_VISIBLE: everything below happens out of sight until showFrameWindow.
    // Clipping the children keeps the frame's background from being painted over them.
    HWND window = CreateWindowExA(0, kClassName, "glimview", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, width, height, nullptr, makeMenu(), instance, &parameters);
    if (!window) return nullptr;
    FrameState& s = *stateOf(window);
    s.accelerators = makeAccelerators();
    // The order is set before the first folder is shown, and the menu's mark with it.
    sortBy(s, sortKeyNamed(s.settings.sort));
    // Where the window was, unless the command line gave a size.
    if (s.settings.placed && !options.width) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        // Only the place is restored here; whether and how the window appears is settled in
        // showFrameWindow.
        placement.showCmd = SW_HIDE;
        placement.rcNormalPosition = s.settings.normal;
        SetWindowPlacement(window, &placement);
    }
    // The folder given, else the last one shown if it is still there.
    std::string folder = options.folder;
    if (folder.empty() && !s.settings.folder.empty()) {
        const DWORD attributes = GetFileAttributesW(hosts::wide(s.settings.folder).c_str());
        // The saved folder must still exist and be a folder; otherwise the current one is used.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) folder = s.settings.folder;
    }
    if (folder.empty()) {
        char current[MAX_PATH] = "";
        GetCurrentDirectoryA(sizeof current, current);
        folder = current;
    } else {
        // A relative folder is taken from the current one.
        char full[MAX_PATH] = "";
        if (GetFullPathNameA(folder.c_str(), sizeof full, full, nullptr)) folder = full;
    }
    // The children get their sizes before the folder is shown, so that the grid starts with its
    // real width.
    layout(s);
    goTo(s, folder);
    // On start, the folder's subfolders are in sight in the tree.
    revealFolder(s.tree, folder, true);
    return window;
}

HWND frameGrid(HWND frame) { return stateOf(frame)->grid; }

// For the message loop: true means the key was turned into a command and the message is used up.
// Once the window has gone there is no state, and the answer is false.
bool frameTranslated(HWND frame, MSG& message) {
    const FrameState* s = stateOf(frame);
    return s && s->accelerators && TranslateAcceleratorW(frame, s->accelerators, &message);
}

void showFrameWindow(HWND frame, int show) {
    const FrameState& s = *stateOf(frame);
    // The saved maximized state counts only when the window is to be shown in the ordinary way; a
    // start asked to be minimized or hidden stays so. As with the place, a width on the command
    // line overrides it.
    const bool restoreMaximized = s.settings.placed && s.settings.maximized && !s.options.width &&
                                  (show == SW_SHOWNORMAL || show == SW_SHOWDEFAULT || show == SW_SHOW);
    ShowWindow(frame, restoreMaximized ? SW_SHOWMAXIMIZED : show);
    UpdateWindow(frame);
}

}  // namespace glimview
