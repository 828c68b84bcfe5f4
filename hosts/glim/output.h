// The picture commands' output: their options, the checks before anything
// is written, and the PNG file made from the canvas.
#ifndef GLIM_COMMAND_OUTPUT_H
#define GLIM_COMMAND_OUTPUT_H

#include <cstddef>
#include <string>
#include <vector>

#include "canvas.h"
#include "commands.h"

namespace glimcommand {

struct OutputOptions {
    std::vector<std::string> positional;
    std::string output;   // -o FILE.png
    bool replace = false;
    int scale = 1;        // --scale N, where the command takes it
};

// Reads -o, --replace and, when scaled, --scale; the command takes exactly
// `positionals` other words.  False, and said why, on anything else.
bool parseOutputOptions(const char* command, const Arguments& args, bool scaled, std::size_t positionals,
                        OutputOptions& options);

// The output file may be written: a .png name, and no file there unless
// replacing.  False, and said why, otherwise.
bool outputAllowed(const std::string& path, bool replace);

// Saves the canvas at path, each pixel scale x scale; false, and said why,
// when it cannot.
bool savePicture(const std::string& path, const imaging::Canvas& canvas, int scale);

}  // namespace glimcommand

#endif
