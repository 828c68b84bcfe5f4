#include "output.h"

#include <cstdlib>

#include "png.h"
#include "status.h"

namespace glimcommand {

namespace {

bool endsWithPng(const std::string& path) {
    return path.size() >= 4 && lstrcmpiA(path.c_str() + path.size() - 4, ".png") == 0;
}

}  // namespace

bool parseOutputOptions(const char* command, const Arguments& args, bool scaled, std::size_t positionals,
                        OutputOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) {
            options.output = args[++i];
        } else if (args[i] == "--replace") {
            options.replace = true;
        } else if (scaled && args[i] == "--scale" && i + 1 < args.size()) {
            options.scale = std::atoi(args[++i].c_str());
            if (options.scale < 1 || options.scale > 16) {
                complain("--scale takes 1 to 16");
                return false;
            }
        } else if (args[i].rfind("-", 0) == 0) {
            complain(std::string(command) + ": unknown option " + args[i]);
            return false;
        } else {
            options.positional.push_back(args[i]);
        }
    }
    if (options.positional.size() != positionals || options.output.empty()) {
        complain(std::string("usage: see glim --help (") + command + ")");
        return false;
    }
    return true;
}

bool outputAllowed(const std::string& path, bool replace) {
    if (!endsWithPng(path)) {
        complain(path + ": the output must be a .png file");
        return false;
    }
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_DIRECTORY) || !replace)) {
        complain(path + ": exists; give --replace to write over it");
        return false;
    }
    return true;
}

bool savePicture(const std::string& path, const imaging::Canvas& canvas, int scale) {
    const std::string problem = imaging::savePng(path, canvas, scale);
    if (!problem.empty()) {
        complain(path + ": " + problem);
        return false;
    }
    return true;
}

}  // namespace glimcommand
