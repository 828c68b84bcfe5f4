// The picture commands' output: their options, the checks before anything
// is written, and the PNG files made from canvases, marked as glim's own.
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
// the positional words that usage names.  False, and said why, on anything
// else.
bool parseOutputOptions(const char* command, const Arguments& args, bool scaled, const char* usage,
                        std::size_t positionals, OutputOptions& options);

// Every one of the output files may be written: .png names in folders that
// exist, and no file there unless replacing a picture that glim wrote.
// False, and said why, otherwise; then nothing is to be written.
bool outputsAllowed(const std::vector<std::string>& paths, bool replace);

// Saves the canvas at path, each pixel scale x scale, marked as glim's;
// false, and said why, when it cannot.
bool savePicture(const std::string& path, const imaging::Canvas& canvas, int scale);

}  // namespace glimcommand

#endif
