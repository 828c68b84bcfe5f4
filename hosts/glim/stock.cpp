// glim stock: the library's five stock thumbnails, framed side by side in
// type order, drawn in one palette session and saved as a PNG picture.
#include <cstdio>

#include "commands.h"
#include "library.h"
#include "folders.h"
#include "output.h"
#include "sheet_layout.h"
#include "session.h"
#include "status.h"

namespace glimcommand {

int commandStock(const Arguments& args) {
    OutputOptions o;
    if (!parseOutputOptions("stock", args, true, "-o FILE.png [--scale N] [--replace]", 0, o)) return kFailed;
    if (!outputsAllowed({o.output}, o.replace)) return kFailed;
    hosts::Library library(0);
    // 637 by 137 pixels: a margin of 12, then five steps of 125, each a framed thumbnail of 113
    // and the margin after it.
    imaging::Canvas canvas(kStockWidth, kStockHeight);
    if (!canvas) {
        complain("no drawing surface");
        return kFailed;
    }
    // The background goes down before the thumbnails, since filling later would cover them.
    canvas.fill(GetSysColor(COLOR_BTNFACE));
    int status = kAllDone;
    {
        hosts::UpdateSession session(canvas.dc());
        for (WORD type = 0; type < kStockCount; ++type) {
            THUMBNAIL record;
            const CellOrigin origin = stockImageOrigin(type);
            // A record is drawn only if the library filled it. A failure does not end the loop, so
            // each type that fails is named, but a single one is enough for no picture to be
            // saved.
            if (!GLIMGetStockThumbnail(&record, type) ||
                !GLIMDrawThumbnail(canvas.dc(), &record, static_cast<WORD>(origin.x), static_cast<WORD>(origin.y),
                                   GLIM_FRAME)) {
                complain("the library could not give or draw stock thumbnail " + std::to_string(type));
                status = kFailed;
            }
        }
    }
    if (status != kAllDone) return status;
    if (!savePicture(o.output, canvas, o.scale)) return kFailed;
    std::printf("%s\n", hosts::fullPath(o.output).c_str());
    return kAllDone;
}

}  // namespace glimcommand
