/*
 * Turns a command's words into output options, decides whether the named files may be written, and
 * saves canvases as PNG files. The calls belong in that order: parseOutputOptions fills the
 * options, outputsAllowed takes the paths, and savePicture comes last, as it makes none of those
 * checks itself. The text mark joins the last two: savePicture puts it in, and writtenByGlim looks
 * for it before --replace may overwrite a file. A refusal is told through complain and returned as
 * false.
 */
#include "output.h"

#include <cstdint>

#include "folders.h"
#include "handles.h"
#include "png.h"
#include "pngtext.h"
#include "status.h"
#include "wording.h"

namespace glimcommand {

namespace {

// The mark in every picture glim writes, by which --replace knows them.
const char kMarkKeyword[] = "Software";
const char kMarkText[] = "glim";

// The length test comes first so that the pointer cannot start before the string; case is ignored,
// so A.PNG passes.
bool endsWithPng(const std::string& path) {
    return path.size() >= 4 && lstrcmpiA(path.c_str() + path.size() - 4, ".png") == 0;
}

std::string parentOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos) return std::string();
    return path.substr(0, separator == 2 && path[1] == ':' ? 3 : separator);
}

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The outermost folder missing on the way to path, or the empty string
// when its folder exists.
std::string missingFolder(const std::string& path) {
    std::string missing;
    for (std::string folder = parentOf(path); !folder.empty() && !isFolder(folder); folder = parentOf(folder)) {
        missing = folder;
        // parentOf gives a drive root back unchanged, so a missing drive would loop forever
        // without this stop.
        if (folder.size() <= 3) break;
    }
    return missing;
}

// The file at path starts as a PNG file that glim marked.
bool writtenByGlim(const std::string& path) {
    // A file that cannot be opened counts as not glim's, so it is kept.
    hosts::KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return false;
    // The mark follows the header chunk, well inside the first kilobyte.
    std::uint8_t head[1024];
    DWORD got = 0;
    const bool read = ReadFile(file.get(), head, sizeof head, &got, nullptr) != 0;
    return read && imaging::hasTextChunk(head, got, kMarkKeyword, kMarkText);
}

bool outputAllowed(const std::string& given, bool replace) {
    if (!endsWithPng(given)) {
        complain(given + ": the output must be a .png file");
        return false;
    }
    // A bare name has no separator, so parentOf would find no folder to check; the messages still
    // show the path as given.
    const std::string path = hosts::fullPath(given);
    const std::string missing = missingFolder(path);
    if (!missing.empty()) {
        complain(given + ": cannot be written, there is no folder " + missing);
        return false;
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        complain(given + ": is a folder; the output must be a .png file");
        return false;
    }
    if (!replace) {
        complain(given + ": exists; give --replace to write over it");
        return false;
    }
    if (!writtenByGlim(path)) {
        complain(given + ": exists and is not a picture that glim wrote; --replace only replaces glim's own "
                         "sheets and pictures, so it is left alone");
        return false;
    }
    return true;
}

}  // namespace

bool parseOutputOptions(const char* command, const Arguments& args, bool scaled, const char* usage,
                        std::size_t positionals, OutputOptions& options) {
    const std::string name(command);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Where scaled is false, --scale falls through to the unknown options. Refusing a missing
        // value here keeps both ++i steps below within args.
        const bool valued = args[i] == "-o" || (scaled && args[i] == "--scale");
        if (valued && i + 1 == args.size()) {
            complain(name + ": " + args[i] + " needs a value, " + (args[i] == "-o" ? "the output FILE.png" : "1 to 16"));
            return false;
        }
        if (args[i] == "-o") {
            if (!options.output.empty()) {
                complain(name + ": -o is given twice; give one output file");
                return false;
            }
            options.output = args[++i];
        } else if (args[i] == "--replace") {
            options.replace = true;
        } else if (scaled && args[i] == "--scale") {
            // The index has moved to the value by the time the message is built, so it names the
            // rejected word.
            if (!parseNumber(args[++i], 1, 16, options.scale)) {
                complain(name + ": --scale takes a whole number from 1 to 16, not " + args[i]);
                return false;
            }
        } else if (args[i].rfind("-", 0) == 0) {
            complain(name + ": unknown option " + args[i] + "; see glim " + name + " --help");
            return false;
        } else {
            options.positional.push_back(args[i]);
        }
    }
    // Words are appended to positional, so the count is right only if options came in fresh.
    if (options.positional.size() != positionals) {
        complain(name + ": usage: glim " + name + " " + usage +
                 (options.positional.size() < positionals ? " (too few names)" : " (too many names)"));
        return false;
    }
    if (options.output.empty()) {
        complain(name + ": no output file; give it with -o FILE.png");
        return false;
    }
    return true;
}

bool outputsAllowed(const std::vector<std::string>& paths, bool replace) {
    for (const std::string& path : paths)
        if (!outputAllowed(path, replace)) return false;
    return true;
}

bool savePicture(const std::string& path, const imaging::Canvas& canvas, int scale) {
    // An empty problem means the file was saved.
    const std::string problem = imaging::savePng(path, canvas, scale, {{kMarkKeyword, kMarkText}});
    if (!problem.empty()) {
        complain(path + ": " + problem);
        return false;
    }
    return true;
}

}  // namespace glimcommand
