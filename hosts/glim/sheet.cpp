// glim sheet: a contact sheet of a folder, each entry's thumbnail read
// through the library's cache and drawn framed in one palette session, with
// its name below.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "folder.h"
#include "output.h"
#include "rules.h"
#include "session.h"
#include "status.h"

namespace glimcommand {

namespace {

// The stock thumbnail that each cell without a thumbnail of its own shows.
struct StockCell {
    imaging::Cell cell;
    WORD type;
    const char* name;
};
const StockCell kStockCells[] = {
    {imaging::Cell::NoThumbnail, GLIM_NOTHUMBNAIL, "NOTHUMBNAIL"},
    {imaging::Cell::Encrypted, GLIM_ENCRYPTED, "ENCRYPTED"},
    {imaging::Cell::DriveTree, GLIM_DRIVETREE, "DRIVETREE"},
};

struct Shown {
    std::string name;
    THUMBNAIL record;
};

// The sheet's cells in the folder's order, folders first.  Worse than
// kAllDone when the library withheld a stock thumbnail.
int gatherCells(const std::vector<Entry>& entries, std::vector<Shown>& cells) {
    int status = kAllDone;
    auto add = [&](const std::string& name, imaging::Cell cell, const THUMBNAIL& read) {
        cells.push_back({name, read});
        for (const StockCell& stock : kStockCells) {
            if (stock.cell != cell) continue;
            if (!GLIMGetStockThumbnail(&cells.back().record, stock.type)) {
                complain(std::string("glim32.dll gives no stock thumbnail ") + stock.name);
                status = worse(status, kSomethingSkipped);
            }
        }
    };
    for (const Entry& e : entries)
        if (e.folder()) add(e.name, imaging::cellFor(true, e.encrypted(), false), THUMBNAIL{});
    for (const Picture& p : picturesOf(entries)) {
        THUMBNAIL record{};
        bool read = false;
        if (p.problem.empty() && !p.entry.encrypted()) read = GLIMReadThumbnail(&record, p.thumbnail.c_str()) != 0;
        add(p.entry.name, imaging::cellFor(false, p.entry.encrypted(), read), record);
    }
    return status;
}

}  // namespace

int commandSheet(const Arguments& args) {
    OutputOptions o;
    if (!parseOutputOptions("sheet", args, false, 1, o)) return kFailed;
    const std::string folder = fullPath(o.positional[0]);
    std::vector<Entry> entries;
    if (!listFolder(folder, entries)) {
        complain(o.positional[0] + ": no such folder");
        return kFailed;
    }
    if (!outputAllowed(o.output, o.replace)) return kFailed;
    Library library(64);
    std::vector<Shown> cells;
    int status = gatherCells(entries, cells);

    const imaging::SheetGeometry geometry = imaging::sheetGeometry(static_cast<int>(cells.size()));
    imaging::Canvas canvas(geometry.width, geometry.height);
    if (!canvas) {
        complain("no drawing surface of " + std::to_string(geometry.width) + " x " + std::to_string(geometry.height));
        return kFailed;
    }
    canvas.fill(GetSysColor(COLOR_BTNFACE));
    HDC dc = canvas.dc();
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetTextAlign(dc, TA_TOP | TA_CENTER | TA_NOUPDATECP);
    {
        UpdateSession session(dc);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const imaging::CellOrigin origin = imaging::cellOrigin(static_cast<int>(i), geometry.columns);
            if (!GLIMDrawThumbnail(dc, &cells[i].record, static_cast<WORD>(origin.x + imaging::kImageInCellX),
                                   static_cast<WORD>(origin.y + imaging::kImageInCellY), GLIM_FRAME)) {
                complain(cells[i].name + ": the library could not draw its thumbnail");
                status = worse(status, kSomethingSkipped);
            }
            const std::string label = imaging::shortened(cells[i].name, [&](const std::string& text) {
                SIZE extent;
                return GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent) &&
                       extent.cx <= imaging::kCellWidth - 4;
            });
            TextOutA(dc, origin.x + imaging::kCellWidth / 2, origin.y + imaging::kNameInCellY, label.c_str(),
                     static_cast<int>(label.size()));
        }
    }
    SelectObject(dc, oldFont);
    if (!savePicture(o.output, canvas, 1)) return kFailed;
    std::printf("contact sheet of %zu entries: %s\n", cells.size(), fullPath(o.output).c_str());
    return status;
}

}  // namespace glimcommand
