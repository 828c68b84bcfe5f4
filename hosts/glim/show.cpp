// glim show: one thumbnail file drawn by the library, saved as a PNG picture.
#include <cstdio>

#include "commands.h"
#include "library.h"
#include "folders.h"
#include "output.h"
#include "session.h"
#include "status.h"

namespace glimcommand {

// Each step that fails returns before the next one starts, so the picture is saved only after the
// library has drawn it, and its full path is printed only once it is saved.
int commandShow(const Arguments& args) {
    OutputOptions o;
    if (!parseOutputOptions("show", args, true, "FILE.GLM -o FILE.png [--scale N] [--replace]", 1, o)) return kFailed;
    if (!outputsAllowed({o.output}, o.replace)) return kFailed;
    hosts::Library library(0);
    THUMBNAIL record;
    if (!readThumbnailFile(o.positional[0], record)) return kFailed;
    imaging::Canvas canvas(GLIM_WIDTH, GLIM_HEIGHT);
    if (!canvas) {
        complain("no drawing surface");
        return kFailed;
    }
    int drawn;
    {
        // The session covers the drawing alone: it ends with this block, before the canvas is
        // saved.
        hosts::UpdateSession session(canvas.dc());
        drawn = GLIMDrawThumbnail(canvas.dc(), &record, 0, 0, 0);
    }
    if (!drawn) {
        complain(o.positional[0] + ": the library could not draw it");
        return kFailed;
    }
    if (!savePicture(o.output, canvas, o.scale)) return kFailed;
    std::printf("%s\n", hosts::fullPath(o.output).c_str());
    return kAllDone;
}

}  // namespace glimcommand
