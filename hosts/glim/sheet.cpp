// glim sheet: a contact sheet of a folder, each entry's thumbnail read
// through the library's cache and drawn framed in one palette session per
// page, with its name below; a long sheet is cut into pages.  With
// --recursive, one sheet for each folder below that holds pictures.
#include <chrono>
#include <functional>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "codecs.h"
#include "commands.h"
#include "library.h"
#include "errors.h"
#include "folders.h"
#include "labels.h"
#include "output.h"
#include "rules.h"
#include "session.h"
#include "sheet_layout.h"
#include "wide.h"
#include "status.h"
#include "undecodable.h"
#include "system_walk.h"
#include "wording.h"

namespace glimcommand {

namespace {

// The stock thumbnail that each cell without a thumbnail of its own shows.
struct StockCell {
    Cell cell;
    WORD type;
    const char* name;
};
const StockCell kStockCells[] = {
    {Cell::NoThumbnail, GLIM_NOTHUMBNAIL, "NOTHUMBNAIL"},
    {Cell::Encrypted, GLIM_ENCRYPTED, "ENCRYPTED"},
    {Cell::DriveTree, GLIM_DRIVETREE, "DRIVETREE"},
};

// One cell as the listing gives it; its thumbnail is read when its page
// is drawn, so a sheet of any size holds one page's records at a time.
struct SheetCell {
    std::string name;
    Cell cell;
    std::string thumbnail;   // the thumbnail file to read, when there is one
    bool stale = false;      // dated otherwise than its picture
};

// One folder's sheet: its cells, pages and the files they go to.
struct FolderSheet {
    std::string folder;
    std::vector<SheetCell> cells;
    std::vector<SheetPage> pages;
    std::vector<std::string> paths;
    std::size_t pictures = 0, withThumbnail = 0, stale = 0;
    // Pictures, all of the kinds that are read here, and not one thumbnail:
    // a sheet of NOTHUMBNAIL cells says nothing that glim make would not fix.
    bool beforeAnyMake() const { return pictures > 0 && withThumbnail == 0 && undecodable.empty(); }
    UndecodablePictures undecodable;
};

// The cells in the folder's order, folders first.  A thumbnail file is
// read only where the listing found one.
void gatherCells(const std::vector<hosts::Entry>& entries, const imaging::Formats& formats, FolderSheet& sheet) {
    for (const hosts::Entry& e : entries)
        if (e.folder()) sheet.cells.push_back({e.name, cellFor(true, e.encrypted(), false), {}, false});
    for (const hosts::Picture& p : hosts::picturesOf(entries, formats)) {
        ++sheet.pictures;
        SheetCell cell{p.entry.name, cellFor(false, p.entry.encrypted(), false), {}, false};
        const bool has = p.problem.empty() && !p.entry.encrypted() && p.listedThumbnail &&
                         !p.listedThumbnail->folder();
        if (has) {
            cell.cell = Cell::Thumbnail;
            cell.thumbnail = p.thumbnail;
            // A raw file's thumbnail is its JPEG's, dated as the JPEG is.
            cell.stale = p.pairedWith.empty() && p.listedThumbnail->written != p.entry.written;
            ++sheet.withThumbnail;
            sheet.stale += cell.stale;
        } else if (p.undecodableKind) {
            sheet.undecodable.add(p.undecodableKind, p.entry.name);
        }
        sheet.cells.push_back(cell);
    }
}

// The stock records, fetched once; worse than kAllDone when the library
// withheld one.
int loadStock(THUMBNAIL (&stock)[3]) {
    int status = kAllDone;
    for (int i = 0; i < 3; ++i)
        if (!GLIMGetStockThumbnail(&stock[i], kStockCells[i].type)) {
            complain(std::string("glim32.dll gives no stock thumbnail ") + kStockCells[i].name);
            status = worse(status, kSomethingSkipped);
        }
    return status;
}

// A thumbnail older than its picture: a band across its top, "OLD".
void markStale(HDC dc, int x, int y) {
    RECT band{x, y, x + 30, y + 14};
    HBRUSH red = CreateSolidBrush(RGB(192, 0, 0));
    FillRect(dc, &band, red);
    DeleteObject(red);
    const COLORREF text = SetTextColor(dc, RGB(255, 255, 255));
    TextOutW(dc, x + 15, y, L"OLD", 3);
    SetTextColor(dc, text);
}

// Draws one page of cells; worse than kAllDone when a thumbnail could not
// be drawn.  drawn() is called after each cell.
int drawPage(imaging::Canvas& canvas, const std::vector<SheetCell>& cells, const SheetPage& page,
             const THUMBNAIL (&stock)[3], const std::function<void()>& drawn) {
    int status = kAllDone;
    canvas.fill(GetSysColor(COLOR_BTNFACE));
    HDC dc = canvas.dc();
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetTextAlign(dc, TA_TOP | TA_CENTER | TA_NOUPDATECP);
    {
        hosts::UpdateSession session(dc);
        for (int n = 0; n < page.cells; ++n) {
            const SheetCell& shown = cells[static_cast<std::size_t>(page.firstCell + n)];
            const CellOrigin origin = cellOrigin(n, page.geometry.columns);
            THUMBNAIL record;
            Cell cell = shown.cell;
            if (cell == Cell::Thumbnail && !GLIMReadThumbnail(&record, shown.thumbnail.c_str()))
                cell = Cell::NoThumbnail;
            for (int i = 0; i < 3; ++i)
                if (kStockCells[i].cell == cell) record = stock[i];
            const int imageX = origin.x + kImageInCellX, imageY = origin.y + kImageInCellY;
            if (!GLIMDrawThumbnail(dc, &record, static_cast<WORD>(imageX), static_cast<WORD>(imageY), GLIM_FRAME)) {
                complain(shown.name + ": the library could not draw its thumbnail");
                status = worse(status, kSomethingSkipped);
            }
            if (cell == Cell::Thumbnail && shown.stale) markStale(dc, imageX, imageY);
            // Names are UTF-8; the font's own code page need not be.
            const std::wstring label = hosts::fittedLabel(dc, shown.name, kCellWidth - 4);
            TextOutW(dc, origin.x + kCellWidth / 2, origin.y + kNameInCellY, label.c_str(),
                     static_cast<int>(label.size()));
            drawn();
        }
    }
    SelectObject(dc, oldFont);
    return status;
}

struct SheetOptions {
    OutputOptions output;
    WalkOptions walk;
};

// The file of the sheet of folder in a recursive run: the folder's path
// from the named folder's name down, " - " between the names, in outputs.
std::string recursiveSheetName(const std::string& named, const std::string& folder) {
    const std::string full = hosts::fullPath(named);
    std::size_t cut = full.find_last_of("\\/");
    std::string name = cut == std::string::npos ? full : full.substr(cut + 1);
    if (name.empty() || name.back() == ':') name = "drive " + full.substr(0, 1);
    std::string below = hosts::fullPath(folder).substr(full.size());
    for (std::size_t at; (at = below.find_first_of("\\/")) != std::string::npos;) below.replace(at, 1, " - ");
    return name + below;
}

int drawSheets(std::vector<FolderSheet>& sheets, const std::chrono::steady_clock::time_point start) {
    int status = kAllDone;
    THUMBNAIL stock[3];
    status = worse(status, loadStock(stock));
    std::size_t total = 0, drawnCells = 0;
    for (const FolderSheet& sheet : sheets) total += sheet.cells.size();
    ProgressLine progress;
    const auto drawn = [&] {
        ++drawnCells;
        if (progress.due()) progress.show("sheet: " + grouped(drawnCells) + " / " + counted(total, "entry", "entries"));
    };
    for (FolderSheet& sheet : sheets) {
        for (std::size_t n = 0; n < sheet.pages.size(); ++n) {
            const SheetGeometry& geometry = sheet.pages[n].geometry;
            imaging::Canvas canvas(geometry.width, geometry.height);
            if (!canvas) {
                complain("no drawing surface of " + std::to_string(geometry.width) + " x " +
                         std::to_string(geometry.height));
                return kFailed;
            }
            status = worse(status, drawPage(canvas, sheet.cells, sheet.pages[n], stock, drawn));
            if (!savePicture(sheet.paths[n], canvas, 1)) return kFailed;
        }
    }
    progress.clear();
    const double elapsed = secondsSince(start);
    for (FolderSheet& sheet : sheets) {
        const std::string entries = counted(sheet.cells.size(), "entry", "entries");
        if (sheet.pages.size() == 1) {
            std::printf("contact sheet of %s: %s\n", entries.c_str(), hosts::fullPath(sheet.paths[0]).c_str());
        } else {
            std::printf("contact sheet of %s on %zu pages:\n", entries.c_str(), sheet.pages.size());
            for (std::size_t n = 0; n < sheet.pages.size(); ++n)
                std::printf("  %s  (%s)\n", hosts::fullPath(sheet.paths[n]).c_str(),
                            counted(static_cast<std::size_t>(sheet.pages[n].cells), "entry", "entries").c_str());
        }
        if (sheet.stale) {
            std::printf("%s %s older than %s, drawn marked OLD: run glim make %s\n",
                        counted(sheet.stale, "thumbnail").c_str(), sheet.stale == 1 ? "is" : "are",
                        sheet.stale == 1 ? "its picture" : "their pictures", sheet.folder.c_str());
            status = worse(status, kSomethingSkipped);
        }
        if (!sheet.undecodable.empty()) {
            sheet.undecodable.print("shown as NOTHUMBNAIL");
            status = worse(status, kSomethingSkipped);
        }
    }
    std::printf("%s of %s; %.2f s\n", counted(sheets.size(), "sheet").c_str(),
                counted(total, "entry", "entries").c_str(), elapsed);
    return status;
}

bool parseSheetOptions(const Arguments& args, SheetOptions& options) {
    Arguments rest;
    for (const std::string& word : args) {
        if (word == "--recursive" || word == "-r")
            options.walk.recursive = true;
        else if (word == "--all")
            options.walk.all = true;
        else
            rest.push_back(word);
    }
    if (options.walk.all && !options.walk.recursive) {
        complain("sheet: --all goes with --recursive: it takes hidden and system folders below in too");
        return false;
    }
    return parseOutputOptions("sheet", rest, false,
                              options.walk.recursive ? "--recursive DIR -o OUTDIR [--replace]"
                                                     : "DIR -o FILE.png [--replace]",
                              1, options.output);
}

// The output folder of a recursive run, made when it is missing; false,
// and said why, when it cannot be.
bool outputFolderReady(const std::string& given) {
    const DWORD attributes = GetFileAttributesA(given.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
        complain(given + ": is a file; with --recursive the output is a folder for the sheets");
        return false;
    }
    if (CreateDirectoryA(given.c_str(), nullptr)) return true;
    complain(given + ": the folder for the sheets cannot be made: " +
             hosts::errorText(HRESULT_FROM_WIN32(GetLastError())));
    return false;
}

void tellBeforeAnyMake(const FolderSheet& sheet) {
    complain(sheet.folder + ": " +
             (sheet.pictures == 1 ? std::string("its picture has no thumbnail yet")
                                  : "none of its " + counted(sheet.pictures, "picture") + " has a thumbnail yet") +
             ": run glim make " + sheet.folder);
}

}  // namespace

int commandSheet(const Arguments& args) {
    const auto start = std::chrono::steady_clock::now();
    SheetOptions options;
    if (!parseSheetOptions(args, options)) return kFailed;
    const OutputOptions& o = options.output;
    const imaging::Formats formats = imaging::readableFormats();
    hosts::Library library(64);

    std::vector<FolderSheet> sheets;
    int status = kAllDone;
    const WalkCounts walked = walkFolders(o.positional, options.walk, [&](ListedFolder& folder) {
        FolderSheet sheet;
        sheet.folder = folder.given;
        gatherCells(folder.entries, formats, sheet);
        // A recursive run gives a sheet to the folders that hold pictures.
        if (options.walk.recursive && sheet.pictures == 0) return;
        if (options.walk.recursive && sheet.beforeAnyMake()) {
            tellBeforeAnyMake(sheet);
            status = kSomethingSkipped;
            return;
        }
        sheets.push_back(std::move(sheet));
    });
    if (walked.listed == 0) return kFailed;
    if (sheets.empty()) {
        if (options.walk.recursive && status == kAllDone)
            complain(o.positional[0] + ": no folder here holds pictures");
        return kFailed;
    }
    if (walked.unlisted) status = kSomethingSkipped;

    // Every file's name is known, and allowed, before any is written.
    if (options.walk.recursive && !outputFolderReady(o.output)) return kFailed;
    std::set<std::string> taken;
    std::vector<std::string> paths;
    for (FolderSheet& sheet : sheets) {
        sheet.pages = sheetPages(static_cast<int>(sheet.cells.size()));
        std::string file = o.output;
        if (options.walk.recursive) {
            const std::string name = recursiveSheetName(o.positional[0], sheet.folder);
            std::string unique = name;
            for (int n = 2; !taken.insert(hosts::upperCased(unique)).second; ++n)
                unique = name + " (" + std::to_string(n) + ")";
            file = o.output + "\\" + unique + ".png";
        }
        const int pageCount = static_cast<int>(sheet.pages.size());
        for (int n = 1; n <= pageCount; ++n) sheet.paths.push_back(pagePath(file, n, pageCount));
        paths.insert(paths.end(), sheet.paths.begin(), sheet.paths.end());
    }
    if (!outputsAllowed(paths, o.replace)) return kFailed;
    if (!options.walk.recursive && sheets[0].beforeAnyMake()) {
        tellBeforeAnyMake(sheets[0]);
        return kFailed;
    }
    return worse(status, drawSheets(sheets, start));
}

}  // namespace glimcommand
