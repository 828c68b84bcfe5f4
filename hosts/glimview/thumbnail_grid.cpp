#include "thumbnail_grid.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>

#include "codecs.h"
#include "folder_watch.h"
#include "folders.h"
#include "glim32.h"
#include "grid_layout.h"
#include "handles.h"
#include "labels.h"
#include "sorting.h"
#include "wide.h"
#include "library.h"
#include "messages.h"
#include "names.h"
#include "paths.h"
#include "rules.h"
#include "thumbnail_maker.h"

namespace glimview {

namespace {

const char kClassName[] = "GlimviewThumbnailGrid";

// Changes to a folder come in bursts (a copy is a create and several
// writes): they are taken together once the burst has settled a little.
constexpr UINT_PTR kChangeTimer = 1;
constexpr UINT kChangeSettleMs = 100;

// Made thumbnails are taken on a timer, whose message comes after input and
// painting: a stream of results never keeps the window from answering
// keys or from drawing.  Each turn lasts until input is waiting, or at most
// a slice of the thread's time, after which the cells it changed are
// painted; the rest wait in the workers' hands for the next turn.
constexpr UINT_PTR kResultsTimer = 2;
constexpr double kResultsSliceSeconds = 0.1;
// Under Wine each look at the input queue is a round trip to the server,
// as dear as writing a thumbnail's file: a turn looks this often, which
// keeps a key's wait far below what a user notices.
constexpr double kInputLookSeconds = 0.004;
// Taken from the workers a few at a time: each take holds the lock they
// share, and under Wine a lock that a thread has to wait for is a round
// trip to the server for both.
constexpr std::size_t kTakenAtOnce = 8;

// The owner hears how the making goes at most this often (and at once when
// nothing is left to make): each report redraws the status bar, which on a
// stream of thumbnails would cost the window's thread more than taking them.
constexpr UINT_PTR kProgressTimer = 3;
constexpr DWORD kProgressEveryMs = 200;

constexpr int kWheelStep = kCellHeight / 2;
constexpr int kLineStep = kCellHeight / 4;

int compareNames(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()); }

}  // namespace

// A thumbnail made and kept in memory: the folder cannot be written, or
// its file is another picture's or none the library may write.
struct KeptRecord {
    THUMBNAIL record;
};

namespace {

struct GridState {
    HWND window = nullptr;
    unsigned threads = 1;
    // What is taken as a picture: the formats that a decoder here reads, and
    // those named as pictures that none does.
    imaging::Formats formats{std::vector<std::string>()};
    GridModel model{compareNames};
    int scroll = 0;
    int width = 0, height = 0;
    bool focused = false;
    bool writable = true;
    int paletteRealised = 0, paletteChanged = 0, paints = 0;   // for the state report
    bool reportPaints = false;
    std::set<std::string> changedNames;
    // The folder the status bar says was deleted, while the grid shows one
    // of its parents because of it.
    std::string deletedFolder;
    std::unique_ptr<ThumbnailMaker> maker;
    DWORD progressToldAt = 0;
    bool progressDue = false;   // kProgressTimer set
    std::unique_ptr<FolderWatch> watch;
    hosts::NewThumbnailFiles newFiles;
    THUMBNAIL stock[GLIM_ENCRYPTED + 1];
    THUMBNAIL scratch;
    // A thumbnail still to be made: an empty frame, the stock background
    // alone, unlike NOTHUMBNAIL, which says that none can be made.
    THUMBNAIL waiting;
    SortKey sortKey = SortKey::Name;
    // Letters typed in a row find the name that starts with them.
    std::string typed;
    LONG typedAt = 0;
    HFONT font = nullptr;
    // The tooltip that shows the whole name of the cell under the mouse.
    HWND tooltip = nullptr;
    int tipCell = -1;
    std::wstring tipText;
    std::string tipShown;   // the last name the tooltip asked for, for the state report
};

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

GridState* stateOf(HWND window) { return reinterpret_cast<GridState*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

GridLayout layoutOf(const GridState& s) { return GridLayout(s.model.count(), s.width, s.height, s.scroll); }

void notifyOwner(const GridState& s) { PostMessageA(GetParent(s.window), kMessageGridChanged, 0, 0); }

RECT toRect(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

std::string picturePath(const GridState& s, const Entry& entry) { return hosts::joinPath(s.model.folder(), entry.name); }

// The waiting thumbnails go to the workers with the cells on screen first.
void queueMissing(GridState& s) {
    if (s.maker) s.maker->replaceQueue(s.model.jobs(layoutOf(s).visibleCells()));
}

void updateScrollBar(GridState& s) {
    const GridLayout layout = layoutOf(s);
    s.scroll = layout.scroll();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = layout.contentHeight() - 1;
    info.nPage = static_cast<UINT>(s.height);
    info.nPos = s.scroll;
    SetScrollInfo(s.window, SB_VERT, &info, TRUE);
}

// The tooltip's tool is the cell under the mouse: its text is that entry's
// whole name, asked for when the tooltip is about to show.
void setTipCell(GridState& s, int index) {
    if (!s.tooltip || index == s.tipCell) return;
    s.tipCell = index;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = s.window;
    tool.uId = 1;
    if (index >= 0 && index < s.model.count()) tool.rect = toRect(layoutOf(s).cellRect(index));
    SendMessageW(s.tooltip, TTM_POP, 0, 0);
    SendMessageW(s.tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void onMouseMove(HWND window, int x, int y, UINT keys) {
    GridState& s = *stateOf(window);
    const int before = s.tipCell;
    setTipCell(s, layoutOf(s).hitTest(x, y));
    if (s.tipCell == before || s.tipCell < 0) return;
    // The tooltip saw this move before the tool moved under it: it is told
    // again, so that it shows without waiting for the next one.
    MSG move{window, WM_MOUSEMOVE, keys, MAKELPARAM(x, y), static_cast<DWORD>(GetMessageTime()), {x, y}};
    SendMessageW(s.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

LRESULT onNotify(HWND window, int, NMHDR* header) {
    GridState& s = *stateOf(window);
    if (header->hwndFrom != s.tooltip || header->code != TTN_GETDISPINFOW) return 0;
    auto* request = reinterpret_cast<NMTTDISPINFOW*>(header);
    s.tipText.clear();
    s.tipShown.clear();
    if (s.tipCell >= 0 && s.tipCell < s.model.count()) {
        s.tipShown = s.model.entry(s.tipCell).name;
        s.tipText = hosts::wide(s.tipShown);
    }
    request->lpszText = const_cast<wchar_t*>(s.tipText.c_str());
    notifyOwner(s);
    return 0;
}

void scrollTo(GridState& s, int wanted) {
    const int scroll = layoutOf(s).clampScroll(wanted);
    if (scroll == s.scroll) return;
    const int by = s.scroll - scroll;
    s.scroll = scroll;
    setTipCell(s, -1);
    ScrollWindowEx(s.window, 0, by, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    updateScrollBar(s);
    queueMissing(s);
    notifyOwner(s);
}

// Cells out of sight are not handed to the system: each call is a round
// trip to Wine's server, and most thumbnails of a big folder are made out
// of sight.
void invalidateCell(const GridState& s, int index) {
    if (index < 0 || index >= s.model.count()) return;
    const Rect cell = layoutOf(s).cellRect(index);
    if (!cell.intersects({0, 0, s.width, s.height})) return;
    const RECT box = toRect(cell);
    InvalidateRect(s.window, &box, FALSE);
}

void select(GridState& s, int index) {
    if (index != s.model.selected()) {
        invalidateCell(s, s.model.selected());
        s.model.select(index);
        invalidateCell(s, s.model.selected());
        notifyOwner(s);
    }
    if (index >= 0) scrollTo(s, layoutOf(s).scrollToShow(index));
}

// The record a cell shows.  A thumbnail that cannot be read any more (its
// file was deleted, or the cache let a memory-only one go) is made again.
const THUMBNAIL& recordFor(GridState& s, int index, bool& lost) {
    Entry& entry = s.model.entry(index);
    switch (entry.state) {
    case ThumbnailState::Folder: return s.stock[GLIM_DRIVETREE];
    case ThumbnailState::Encrypted: return s.stock[GLIM_ENCRYPTED];
    case ThumbnailState::Pending: return s.waiting;
    case ThumbnailState::Undecodable: return s.stock[GLIM_NOTHUMBNAIL];
    case ThumbnailState::OnFile: break;
    }
    if (entry.inMemory) return entry.inMemory->record;
    if (!GLIMReadThumbnail(&s.scratch, entry.thumbnailPath.c_str())) {
        s.model.lose(index);
        lost = true;
        return s.waiting;
    }
    if (entry.width == 0) imaging::dimensionsInComments(s.scratch.comments, sizeof s.scratch.comments, entry.width, entry.height);
    return s.scratch;
}

void drawName(const GridState& s, HDC dc, const Entry& entry, const RECT& box, bool selected) {
    int text = COLOR_WINDOWTEXT;
    if (selected) {
        const int back = s.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
        FillRect(dc, &box, GetSysColorBrush(back));
        text = s.focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
    }
    SetTextColor(dc, GetSysColor(text));
    SetBkMode(dc, TRANSPARENT);
    // Shortened in the middle, so that names which differ only at the end
    // stay apart; the whole name is in the tooltip and the status bar.
    RECT inner = box;
    const std::wstring label = hosts::fittedLabel(dc, entry.name, box.right - box.left - 4);
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &inner, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// WM_PAINT: the cells that meet the update region, drawn into a bitmap the
// size of its bounds in one palette session and copied to the screen at once.
void onPaint(HWND window) {
    GridState& s = *stateOf(window);
    hosts::PaintContext paint(window);
    const RECT& area = paint.area();
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    hosts::MemoryDC memory(paint.dc());
    hosts::GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(paint.dc(), width, height));
    if (!memory || !bitmap) return;
    hosts::Selection bitmapSelected(memory.get(), bitmap.get());
    hosts::Selection fontSelected(memory.get(), s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(DEFAULT_GUI_FONT));
    bool lost = false;
    {
        hosts::UpdateSession session(paint.dc());
        hosts::PaletteSelection back(memory.get(), session.palette(), false);
        const RECT whole = {0, 0, width, height};
        FillRect(memory.get(), &whole, GetSysColorBrush(COLOR_WINDOW));

        const GridLayout layout = layoutOf(s);
        const GridLayout::Span span = layout.cellsMeeting(area.top, area.bottom);
        const Rect updateArea = {area.left, area.top, area.right, area.bottom};
        for (int i = span.first; i < span.last; ++i) {
            const Rect cell = layout.cellRect(i);
            if (!cell.intersects(updateArea)) continue;
            const RECT cellBox = toRect(cell);
            if (!RectVisible(paint.dc(), &cellBox)) continue;
            const Rect image = layout.imageRect(i);
            // The library takes unsigned coordinates: each cell is drawn with
            // the origin moved so that its frame starts at (0, 0).
            POINT old;
            SetViewportOrgEx(memory.get(), image.left - kFrameOut - area.left, image.top - kFrameOut - area.top, &old);
            GLIMDrawThumbnail(memory.get(), const_cast<LPTHUMBNAIL>(&recordFor(s, i, lost)), kFrameOut, kFrameOut,
                              GLIM_FRAME);
            SetViewportOrgEx(memory.get(), old.x, old.y, nullptr);
            const Rect name = layout.nameRect(i);
            const RECT nameBox = {name.left - area.left, name.top - area.top, name.right - area.left,
                                  name.bottom - area.top};
            drawName(s, memory.get(), s.model.entry(i), nameBox, i == s.model.selected());
        }
        BitBlt(paint.dc(), area.left, area.top, width, height, memory.get(), 0, 0, SRCCOPY);
        if (lost) queueMissing(s);
    }
    ++s.paints;
    if (lost || s.reportPaints) notifyOwner(s);
}

void startWorkers(GridState& s) {
    imaging::Palette palette;
    GLIMGetPalette(palette.data());
    s.maker = std::make_unique<ThumbnailMaker>(s.window, kMessageResultsReady, s.threads, palette);
}

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(hosts::wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void load(GridState& s, const std::string& folder, const std::string& selectName) {
    // The old folder's workers and watch stop before its listing goes.
    s.maker.reset();
    s.watch.reset();
    KillTimer(s.window, kChangeTimer);
    s.changedNames.clear();
    KillTimer(s.window, kResultsTimer);
    KillTimer(s.window, kProgressTimer);
    s.progressDue = false;
    const std::string normal = normalFolder(folder);
    const std::string left = s.model.folder();
    const bool leftWasListed = s.model.readable();
    s.model.load(normal, listFolder(normal, s.formats), selectName);
    // Left for a folder above because it was deleted (by the grid itself, or
    // by the tree, which saw it go first): the status bar says so.
    s.deletedFolder = deletedFolderToReport(s.deletedFolder, left, leftWasListed, !left.empty() && !isFolder(left), normal);
    if (!s.deletedFolder.empty()) s.model.setProblem(s.deletedFolder + ": this folder was deleted");
    s.writable = true;
    s.scroll = 0;
    setTipCell(s, -1);
    updateScrollBar(s);
    if (s.model.selected() >= 0) s.scroll = layoutOf(s).scrollToShow(s.model.selected());
    updateScrollBar(s);
    startWorkers(s);
    queueMissing(s);
    if (s.model.readable())
        s.watch = std::make_unique<FolderWatch>(s.window, kMessageFolderChanged, normal, FolderWatch::Watching::Everything,
                                                mayBeEntry);
    InvalidateRect(s.window, nullptr, FALSE);
    notifyOwner(s);
}

void onResultsReady(HWND window) { SetTimer(window, kResultsTimer, USER_TIMER_MINIMUM, nullptr); }

// The owner told of the thumbnails taken, as kProgressEveryMs allows.
void notifyProgress(GridState& s) {
    const DWORD now = GetTickCount();
    const bool finished = !s.maker || s.maker->outstanding() == 0;
    if (finished || now - s.progressToldAt >= kProgressEveryMs) {
        if (s.progressDue) KillTimer(s.window, kProgressTimer);
        s.progressDue = false;
        s.progressToldAt = now;
        notifyOwner(s);
    } else if (!s.progressDue) {
        s.progressDue = true;
        SetTimer(s.window, kProgressTimer, kProgressEveryMs - (now - s.progressToldAt), nullptr);
    }
}

// Whether input waits, looked at once every kInputLookSeconds; now is the time.
bool inputWaiting(double now, double& lookedAt) {
    if (now - lookedAt < kInputLookSeconds) return false;
    lookedAt = now;
    return HIWORD(GetQueueStatus(QS_INPUT)) != 0;
}

// The folder's thumbnails are kept in memory from now on.
void stopWriting(GridState& s, const std::string& reason) {
    s.writable = false;
    s.model.setProblem("thumbnails cannot be written in this folder (" + reason + "): they are kept in memory only");
}

// A made thumbnail taken into the model, written (or kept) and its cell
// repainted; requeue is set when its picture is to be made again.
void takeResult(GridState& s, const MadeThumbnail& made, bool& requeue) {
    JobResult result;
    result.ok = made.rendered.ok;
    result.reason = made.rendered.reason;
    result.width = made.rendered.original.width;
    result.height = made.rendered.original.height;
    result.after = made.after;
    result.job = made.job;
    const GridModel::Outcome outcome = s.model.take(result);
    if (outcome.taken == GridModel::Taken::Remade) requeue = true;
    // A picture that cannot be made goes from the empty frame to
    // NOTHUMBNAIL; the raw files paired with it are made from themselves.
    if (outcome.taken == GridModel::Taken::Failed) {
        invalidateCell(s, outcome.index);
        if (!outcome.followers.empty()) requeue = true;
    }
    for (int follower : outcome.followers) invalidateCell(s, follower);
    if (outcome.taken != GridModel::Taken::Made) return;
    const int index = outcome.index;
    Entry& entry = s.model.entry(index);
    auto kept = std::make_shared<KeptRecord>(KeptRecord{hosts::thumbnailRecord(entry.name, made.rendered)});
    THUMBNAIL& record = kept->record;
    if (!entry.memoryOnly && s.writable) {
        const hosts::Result<void> written =
            entry.thumbnailFileExists
                ? hosts::writeThumbnailFile(record, entry.thumbnailPath)
                : s.newFiles.writeUndated(record, entry.thumbnailPath, hosts::NewThumbnailFiles::IfThere::WrittenOver);
        if (written) {
            entry.thumbnailFileExists = true;
            // Dated as the picture it was made from, which the job's stamp
            // is.  Until then the file's date is not the picture's, so that
            // whatever reads it meanwhile takes it for one to make again.
            s.maker->dateThumbnail(entry.thumbnailPath, made.job.stamp.written);
        } else {
            stopWriting(s, written.reason());
        }
    }
    // The library stamps the record it writes; one kept here must read as one.
    if (entry.memoryOnly || !s.writable) {
        std::memcpy(record.id, "GLIM", 4);
        record.version = GLIM_VERSION;
        s.model.keep(index, std::move(kept));
    }
    invalidateCell(s, index);
}

void takeResults(GridState& s) {
    if (!s.maker) return;
    double now = secondsNow(), lookedAt = now;
    const double end = now + kResultsSliceSeconds;
    bool more = true, requeue = false;
    const std::vector<UndatedThumbnail> undated = s.maker->takeUndated();
    if (!undated.empty() && s.writable) stopWriting(s, undated.front().reason);
    // One batch at least each turn, however busy the queue.
    for (bool first = true; first || ((now = secondsNow()) < end && !inputWaiting(now, lookedAt)); first = false) {
        const std::vector<MadeThumbnail> taken = s.maker->takeThumbnails(kTakenAtOnce);
        for (const MadeThumbnail& made : taken) takeResult(s, made, requeue);
        if (taken.size() < kTakenAtOnce) {
            more = false;
            break;
        }
    }
    if (requeue) queueMissing(s);
    // While workers are busy the turns go on, each taking what they made
    // since the last: waiting for their announcement instead would take one
    // thumbnail a turn, however many workers there are.
    if (more || s.maker->outstanding() > 0) SetTimer(s.window, kResultsTimer, USER_TIMER_MINIMUM, nullptr);
    notifyProgress(s);
}

// A picture whose file changed or went: its cached thumbnail goes too.
void forgetThumbnail(const GridState& s, const Entry& entry) {
    if (!entry.isFolder) GLIMDeleteCacheThumbnail(picturePath(s, entry).c_str());
}

// A picture gone from the folder (deleted, or renamed away) takes its
// thumbnail file with it when the file is the browser's own: a record
// written for that picture, which no picture still listed shares.
void removeOwnThumbnail(GridState& s, const Entry& gone) {
    if (gone.isFolder || gone.memoryOnly || gone.thumbnailPath.empty()) return;
    // The pictures kept in memory never read it: a camera raw file whose
    // JPEG went is made from itself, and the JPEG's record must not stay
    // behind for it to find on the next visit.
    for (const Entry& e : s.model.entries())
        if (!e.memoryOnly && hosts::sameFile(e.thumbnailPath, gone.thumbnailPath)) return;
    if (!GLIMReadThumbnail(&s.scratch, gone.thumbnailPath.c_str())) return;
    GLIMDeleteCacheThumbnail(gone.thumbnailPath.c_str());
    if (commentsNamePicture(s.scratch.comments, sizeof s.scratch.comments, gone.name))
        DeleteFileA(gone.thumbnailPath.c_str());
}

void applyChanges(GridState& s) {
    bool any = false;
    // A rename is the selected entry gone and one of the same stamp come
    // in the same burst: the selection follows it.
    const int selected = s.model.selected();
    const std::string selectedName = s.model.selectedName();
    const Stamp selectedStamp = selected >= 0 ? s.model.entry(selected).stamp() : Stamp();
    bool selectedGone = false;
    std::string renamedTo;
    // In the turns in which a listing's pictures claim a thumbnail file they
    // would share: a camera raw file copied in with its JPEG pairs with it.
    std::vector<std::string> names(s.changedNames.begin(), s.changedNames.end());
    std::stable_sort(names.begin(), names.end(), [&s](const std::string& a, const std::string& b) {
        return hosts::claimTurn(a, s.formats) < hosts::claimTurn(b, s.formats);
    });
    std::set<std::string> seen(names.begin(), names.end());
    for (std::size_t next = 0; next < names.size(); ++next) {
        const std::string name = names[next];
        Entry now;
        const bool exists = describeEntry(s.model.folder(), name, s.formats, s.model.entries(), now);
        const GridModel::Changed changed = s.model.apply(name, exists ? std::optional<Entry>(now) : std::nullopt);
        if (changed.change == GridModel::Change::None) continue;
        // The pictures that share its thumbnail file are looked at again: a
        // camera raw file that had it pairs with the JPEG that came.
        if (exists && !now.isFolder)
            for (const Entry& e : s.model.entries())
                if (!e.isFolder && hosts::sameFile(e.thumbnailPath, now.thumbnailPath) &&
                    seen.insert(e.name).second)
                    names.push_back(e.name);
        if (changed.change != GridModel::Change::Added) forgetThumbnail(s, changed.was);
        if (changed.change == GridModel::Change::Removed) removeOwnThumbnail(s, changed.was);
        if (changed.change == GridModel::Change::Removed && changed.was.name == selectedName) selectedGone = true;
        if (changed.change == GridModel::Change::Added && now.stamp() == selectedStamp) renamedTo = now.name;
        any = true;
    }
    s.changedNames.clear();
    if (!any) return;
    if (selectedGone && !renamedTo.empty()) select(s, s.model.find(renamedTo));
    updateScrollBar(s);
    queueMissing(s);
    InvalidateRect(s.window, nullptr, FALSE);
    notifyOwner(s);
}

// The folder shown was deleted (or renamed away): its nearest parent that
// is still there is shown instead, with the folder left selected if it
// came back meanwhile, and the status bar says what happened.
void showNearestParent(GridState& s) {
    const std::string gone = s.model.folder();
    std::string parent = parentFolder(gone), left = lastPart(gone);
    while (!parent.empty() && !isFolder(parent)) {
        left = lastPart(parent);
        parent = parentFolder(parent);
    }
    if (parent.empty()) parent = gone;   // a drive that went: its listing says why
    load(s, parent, left);
    PostMessageA(GetParent(s.window), kMessageGridActivate, kFolderReplaced, 0);
}

// The watch stopped on an error with the folder still there: it is
// started again, and the folder listed again for what it missed.
void restartWatch(GridState& s, const std::string& reason) {
    load(s, s.model.folder(), s.model.selectedName());
    s.model.setProblem("the folder watch stopped (" + reason + ") and was started again");
    notifyOwner(s);
}

void onFolderChanged(HWND window) {
    GridState& s = *stateOf(window);
    if (!s.watch) return;
    if (!isFolder(s.model.folder())) return showNearestParent(s);
    const std::string failure = s.watch->failure();
    if (!failure.empty()) return restartWatch(s, failure);
    bool overflowed = false;
    for (const std::string& name : s.watch->takeChanges(overflowed)) s.changedNames.insert(name);
    if (overflowed) {
        load(s, s.model.folder(), s.model.selectedName());
        return;
    }
    if (!s.changedNames.empty()) SetTimer(window, kChangeTimer, kChangeSettleMs, nullptr);
}

void onTimer(HWND window, UINT id) {
    KillTimer(window, id);
    if (id == kChangeTimer) applyChanges(*stateOf(window));
    if (id == kResultsTimer) takeResults(*stateOf(window));
    if (id == kProgressTimer) {
        GridState& s = *stateOf(window);
        s.progressDue = false;
        s.progressToldAt = GetTickCount();
        notifyOwner(s);
    }
}

void activate(GridState& s) {
    if (s.model.selected() < 0) return;
    const Entry& entry = s.model.entry(s.model.selected());
    PostMessageA(GetParent(s.window), kMessageGridActivate, entry.isFolder ? kEnterFolder : kShowPicture, 0);
}

void onKey(HWND window, UINT key, BOOL down, int, UINT) {
    if (!down) return;
    GridState& s = *stateOf(window);
    const GridLayout layout = layoutOf(s);
    auto move = [&](Move m) { select(s, moveSelection(layout, s.model.selected(), m)); };
    switch (key) {
    case VK_LEFT: move(Move::Left); break;
    case VK_RIGHT: move(Move::Right); break;
    case VK_UP: move(Move::Up); break;
    case VK_DOWN: move(Move::Down); break;
    case VK_PRIOR: move(Move::PageUp); break;
    case VK_NEXT: move(Move::PageDown); break;
    case VK_HOME: move(Move::Home); break;
    case VK_END: move(Move::End); break;
    case VK_RETURN: activate(s); break;
    case VK_BACK: PostMessageA(GetParent(window), kMessageGridActivate, kGoUp, 0); break;
    case VK_F5: reloadFolder(window); break;
    case VK_TAB: PostMessageA(GetParent(window), kMessageGridActivate, kFocusTree, 0); break;
    default: break;
    }
}

UINT onGetDlgCode(HWND, LPMSG) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

// Type-ahead: the letters typed within a second of each other select the
// next entry whose name starts with them.
constexpr LONG kTypingPauseMs = 1000;

void onChar(HWND window, TCHAR character, int) {
    GridState& s = *stateOf(window);
    const unsigned char c = static_cast<unsigned char>(character);
    if (c < 0x20 || c == 0x7F) return;   // Enter, Backspace, Tab and Escape are keys of their own
    const LONG now = GetMessageTime();
    const bool fresh = s.typed.empty() || now - s.typedAt > kTypingPauseMs;
    s.typedAt = now;
    if (fresh) s.typed.clear();
    s.typed += static_cast<char>(c);
    std::vector<std::string> names;
    for (const Entry& entry : s.model.entries()) names.push_back(entry.name);
    // A new word starts after the selection, so that one letter typed again
    // goes on to the next name with it; more letters stay on it if it fits.
    const int from = s.model.selected() + (fresh ? 1 : 0);
    const int found = findTyped(names, from, s.typed);
    if (found >= 0) select(s, found);
}

void onLButtonDown(HWND window, BOOL doubleClick, int x, int y, UINT) {
    GridState& s = *stateOf(window);
    SetFocus(window);
    const int hit = layoutOf(s).hitTest(x, y);
    if (hit < 0) return;
    select(s, hit);
    if (doubleClick) activate(s);
}

void onVScroll(HWND window, HWND, UINT code, int) {
    GridState& s = *stateOf(window);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(window, SB_VERT, &info);
    switch (code) {
    case SB_LINEUP: scrollTo(s, s.scroll - kLineStep); break;
    case SB_LINEDOWN: scrollTo(s, s.scroll + kLineStep); break;
    case SB_PAGEUP: scrollTo(s, s.scroll - s.height); break;
    case SB_PAGEDOWN: scrollTo(s, s.scroll + s.height); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: scrollTo(s, info.nTrackPos); break;
    case SB_TOP: scrollTo(s, 0); break;
    case SB_BOTTOM: scrollTo(s, layoutOf(s).largestScroll()); break;
    default: break;
    }
}

void onMouseWheel(HWND window, int delta) {
    GridState& s = *stateOf(window);
    scrollTo(s, s.scroll - delta * kWheelStep / WHEEL_DELTA);
}

void onSize(HWND window, UINT, int width, int height) {
    GridState& s = *stateOf(window);
    s.width = width;
    s.height = height;
    updateScrollBar(s);
    if (s.model.selected() >= 0) s.scroll = layoutOf(s).scrollToShow(s.model.selected());
    updateScrollBar(s);
    queueMissing(s);
    // Columns change with the width: every cell may have moved.
    InvalidateRect(window, nullptr, FALSE);
    notifyOwner(s);
}

void onFocus(HWND window, bool focused) {
    GridState& s = *stateOf(window);
    s.focused = focused;
    invalidateCell(s, s.model.selected());
    notifyOwner(s);
}

void onSetFocus(HWND window, HWND) { onFocus(window, true); }
void onKillFocus(HWND window, HWND) { onFocus(window, false); }

BOOL onEraseBackground(HWND, HDC) { return TRUE; }   // WM_PAINT covers every pixel

// WM_QUERYNEWPALETTE: in front, the thumbnail palette is realised first.
BOOL onQueryNewPalette(HWND window) {
    ++stateOf(window)->paletteRealised;
    notifyOwner(*stateOf(window));
    hosts::WindowContext dc(window);
    hosts::UpdateSession session(dc.dc());
    InvalidateRect(window, nullptr, FALSE);
    return TRUE;
}

// WM_PALETTECHANGED: another window took the system palette; the cells are
// drawn again with what is left of it.
void onPaletteChanged(HWND window, HWND changer) {
    if (changer == window || changer == GetParent(window)) return;
    ++stateOf(window)->paletteChanged;
    notifyOwner(*stateOf(window));
    InvalidateRect(window, nullptr, FALSE);
}

BOOL onCreate(HWND window, LPCREATESTRUCT create) {
    auto* s = new GridState;
    s->window = window;
    const auto* settings = static_cast<const GridSettings*>(create->lpCreateParams);
    s->threads = settings->threads;
    s->reportPaints = settings->reportPaints;
    for (WORD type = GLIM_FLOPPYDRIVE; type <= GLIM_ENCRYPTED; ++type) GLIMGetStockThumbnail(&s->stock[type], type);
    s->waiting = s->stock[GLIM_NOTHUMBNAIL];
    std::memset(s->waiting.bitmap, imaging::kBackgroundIndex, sizeof s->waiting.bitmap);
    s->formats = imaging::readableFormats();
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        s->font = CreateFontIndirectA(&metrics.lfMessageFont);
    // The state first: adding the tool asks this window for its notification format.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
    s->tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0,
                                 0, 0, window, nullptr, create->hInstance, nullptr);
    if (s->tooltip) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = window;
        tool.uId = 1;
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(s->tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(s->tooltip, TTM_SETMAXTIPWIDTH, 0, 600);
    }
    return TRUE;
}

void onDestroy(HWND window) {
    GridState* s = stateOf(window);
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    s->maker.reset();
    s->watch.reset();
    if (s->font) DeleteObject(s->font);
    delete s;
}

LRESULT CALLBACK gridProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CREATE && message != WM_NCCREATE && !stateOf(window))
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        HANDLE_MSG(window, WM_CREATE, onCreate);
        HANDLE_MSG(window, WM_DESTROY, onDestroy);
        HANDLE_MSG(window, WM_PAINT, onPaint);
        HANDLE_MSG(window, WM_ERASEBKGND, onEraseBackground);
        HANDLE_MSG(window, WM_SIZE, onSize);
        HANDLE_MSG(window, WM_KEYDOWN, onKey);
        HANDLE_MSG(window, WM_GETDLGCODE, onGetDlgCode);
        HANDLE_MSG(window, WM_CHAR, onChar);
        HANDLE_MSG(window, WM_LBUTTONDOWN, onLButtonDown);
        HANDLE_MSG(window, WM_LBUTTONDBLCLK, onLButtonDown);
        HANDLE_MSG(window, WM_MOUSEMOVE, onMouseMove);
        HANDLE_MSG(window, WM_NOTIFY, onNotify);
        HANDLE_MSG(window, WM_VSCROLL, onVScroll);
        HANDLE_MSG(window, WM_SETFOCUS, onSetFocus);
        HANDLE_MSG(window, WM_KILLFOCUS, onKillFocus);
        HANDLE_MSG(window, WM_TIMER, onTimer);
        HANDLE_MSG(window, WM_QUERYNEWPALETTE, onQueryNewPalette);
        HANDLE_MSG(window, WM_PALETTECHANGED, onPaletteChanged);
    case WM_MOUSEWHEEL:
        onMouseWheel(window, GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_NOTIFYFORMAT:   // the tooltip asks for its text in UTF-16
        return NFR_UNICODE;
    case kMessageResultsReady:
        onResultsReady(window);
        return 0;
    case kMessageFolderChanged:
        onFolderChanged(window);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

bool registerThumbnailGrid(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = gridProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExA(&windowClass) != 0;
}

HWND createThumbnailGrid(HWND parent, int id, const GridSettings& settings) {
    return CreateWindowExA(WS_EX_CLIENTEDGE, kClassName, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, 0, 0, 0,
                           0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)),
                           const_cast<GridSettings*>(&settings));
}

void showFolder(HWND grid, const std::string& folder, const std::string& select) {
    load(*stateOf(grid), folder, select);
}

void reloadFolder(HWND grid) {
    GridState& s = *stateOf(grid);
    // F5 reads every thumbnail afresh, not from the cache.
    GLIMClearCache(0);
    load(s, s.model.folder(), s.model.selectedName());
}

std::vector<std::string> pictureNames(HWND grid) {
    const GridState& s = *stateOf(grid);
    std::vector<std::string> names;
    for (const Entry& entry : s.model.entries())
        if (!entry.isFolder) names.push_back(entry.name);
    return names;
}

void sortGrid(HWND grid, SortKey key) {
    GridState& s = *stateOf(grid);
    s.sortKey = key;
    s.model.setOrder([key](const Entry& a, const Entry& b) {
        return sortsBefore(key, {a.name, a.isFolder, a.size, a.written}, {b.name, b.isFolder, b.size, b.written});
    });
    if (s.model.selected() >= 0) s.scroll = layoutOf(s).scrollToShow(s.model.selected());
    updateScrollBar(s);
    queueMissing(s);
    InvalidateRect(grid, nullptr, FALSE);
    notifyOwner(s);
}

void selectName(HWND grid, const std::string& name) {
    GridState& s = *stateOf(grid);
    const int index = s.model.find(name);
    if (index >= 0) select(s, index);
}

GridReport reportGrid(HWND grid) {
    const GridState& s = *stateOf(grid);
    GridReport report;
    report.folder = s.model.folder();
    report.problem = s.model.problem();
    report.selectionProblem = s.model.selectionProblem();
    report.readable = s.model.readable();
    report.writable = s.writable;
    for (const Entry& entry : s.model.entries()) (entry.isFolder ? report.folders : report.pictures) += 1;
    const int pending = s.model.pending();
    report.made = s.model.made() + s.model.failed();
    report.failed = s.model.failed();
    report.toMake = report.made + pending;
    report.idle = pending == 0 && s.changedNames.empty() && (!s.maker || s.maker->outstanding() == 0);
    report.inHand = s.maker ? static_cast<int>(s.maker->inHand()) : 0;
    report.sortKey = s.sortKey;
    report.selected = s.model.selected();
    if (report.selected >= 0) report.selection = s.model.entry(report.selected);
    const GridLayout layout = layoutOf(s);
    report.columns = layout.columns();
    report.scroll = s.scroll;
    report.paletteRealised = s.paletteRealised;
    report.paletteChanged = s.paletteChanged;
    report.paints = s.paints;
    report.tooltip = s.tipShown;
    const GridLayout::Span visible = layout.visibleCells();
    report.firstVisible = visible.first;
    report.visibleEnd = visible.last;
    return report;
}

}  // namespace glimview
