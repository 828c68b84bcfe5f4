// glim sheet: a contact sheet of a folder, each entry's thumbnail read
// through the library's cache and drawn framed in one palette session per
// page, with its name below; a long sheet is cut into pages.
#include <cstdio>
#include <string>
#include <vector>

#include "codecs.h"
#include "commands.h"
#include "library.h"
#include "folders.h"
#include "labels.h"
#include "output.h"
#include "rules.h"
#include "session.h"
#include "sheet_layout.h"
#include "status.h"
#include "undecodable.h"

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

struct Shown {
    std::string name;
    THUMBNAIL record;
};

// The sheet's cells in the folder's order, folders first; the pictures
// that no decoder here reads and that have no thumbnail are noted in
// undecodable.  Worse than kAllDone when the library withheld a stock
// thumbnail.
int gatherCells(const std::vector<hosts::Entry>& entries, const imaging::Formats& formats, std::vector<Shown>& cells,
                UndecodablePictures& undecodable) {
    int status = kAllDone;
    auto add = [&](const std::string& name, Cell cell, const THUMBNAIL& read) {
        cells.push_back({name, read});
        for (const StockCell& stock : kStockCells) {
            if (stock.cell != cell) continue;
            if (!GLIMGetStockThumbnail(&cells.back().record, stock.type)) {
                complain(std::string("glim32.dll gives no stock thumbnail ") + stock.name);
                status = worse(status, kSomethingSkipped);
            }
        }
    };
    for (const hosts::Entry& e : entries)
        if (e.folder()) add(e.name, cellFor(true, e.encrypted(), false), THUMBNAIL{});
    for (const hosts::Picture& p : hosts::picturesOf(entries, formats)) {
        THUMBNAIL record{};
        bool read = false;
        if (p.problem.empty() && !p.entry.encrypted()) read = GLIMReadThumbnail(&record, p.thumbnail.c_str()) != 0;
        if (!read && p.undecodableKind) undecodable.add(p.undecodableKind, p.entry.name);
        add(p.entry.name, cellFor(false, p.entry.encrypted(), read), record);
    }
    return status;
}

// Draws one page of cells; worse than kAllDone when a thumbnail could not be drawn.
int drawPage(imaging::Canvas& canvas, std::vector<Shown>& cells, const SheetPage& page) {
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
            Shown& shown = cells[static_cast<std::size_t>(page.firstCell + n)];
            const CellOrigin origin = cellOrigin(n, page.geometry.columns);
            if (!GLIMDrawThumbnail(dc, &shown.record,
                                   static_cast<WORD>(origin.x + kImageInCellX),
                                   static_cast<WORD>(origin.y + kImageInCellY), GLIM_FRAME)) {
                complain(shown.name + ": the library could not draw its thumbnail");
                status = worse(status, kSomethingSkipped);
            }
            // Names are UTF-8; the font's own code page need not be.
            const std::wstring label = hosts::fittedLabel(dc, shown.name, kCellWidth - 4);
            TextOutW(dc, origin.x + kCellWidth / 2, origin.y + kNameInCellY, label.c_str(),
                     static_cast<int>(label.size()));
        }
    }
    SelectObject(dc, oldFont);
    return status;
}

}  // namespace

int commandSheet(const Arguments& args) {
    OutputOptions o;
    if (!parseOutputOptions("sheet", args, false, "DIR -o FILE.png [--replace]", 1, o)) return kFailed;
    const hosts::Result<std::vector<hosts::Entry>> listed = hosts::listFolder(o.positional[0]);
    if (!listed) {
        complain(o.positional[0] + ": " + listed.reason());
        return kFailed;
    }
    const std::vector<hosts::Entry>& entries = listed.value();
    const imaging::Formats formats = imaging::readableFormats(imaging::Wic());
    hosts::Library library(64);
    std::vector<Shown> cells;
    UndecodablePictures undecodable;
    int status = gatherCells(entries, formats, cells, undecodable);

    const std::vector<SheetPage> pages = sheetPages(static_cast<int>(cells.size()));
    const int pageCount = static_cast<int>(pages.size());
    std::vector<std::string> paths;
    for (int n = 1; n <= pageCount; ++n) paths.push_back(pagePath(o.output, n, pageCount));
    if (!outputsAllowed(paths, o.replace)) return kFailed;

    for (int n = 0; n < pageCount; ++n) {
        const SheetGeometry& geometry = pages[static_cast<std::size_t>(n)].geometry;
        imaging::Canvas canvas(geometry.width, geometry.height);
        if (!canvas) {
            complain("no drawing surface of " + std::to_string(geometry.width) + " x " +
                     std::to_string(geometry.height));
            return kFailed;
        }
        status = worse(status, drawPage(canvas, cells, pages[static_cast<std::size_t>(n)]));
        if (!savePicture(paths[static_cast<std::size_t>(n)], canvas, 1)) return kFailed;
    }
    if (pageCount == 1) {
        std::printf("contact sheet of %zu entries: %s\n", cells.size(), hosts::fullPath(paths[0]).c_str());
    } else {
        std::printf("contact sheet of %zu entries on %d pages:\n", cells.size(), pageCount);
        for (int n = 0; n < pageCount; ++n)
            std::printf("  %s  (%d entries)\n", hosts::fullPath(paths[static_cast<std::size_t>(n)]).c_str(),
                        pages[static_cast<std::size_t>(n)].cells);
    }
    if (!undecodable.empty()) {
        undecodable.print("shown as NOTHUMBNAIL");
        status = worse(status, kSomethingSkipped);
    }
    return status;
}

}  // namespace glimcommand
