// glim info: what a thumbnail file holds, read through the library.
#include <cstdio>
#include <string>

#include "commands.h"
#include "library.h"
#include "session.h"
#include "status.h"

namespace glimcommand {

namespace {

// A text field as it stands up to its terminator, with what does not print escaped.
std::string printable(const char* field, std::size_t size) {
    std::string out;
    std::size_t i = 0;
    for (; i < size && field[i]; ++i) {
        // As a signed char, a UTF-8 byte above 0x7F would be negative and pass for a control
        // character; unsigned, it is kept as it is.
        unsigned char c = static_cast<unsigned char>(field[i]);
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            // A newline becomes \x0A: four characters and the terminator, which fit the eight
            // bytes.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out = "\"" + out + "\"";
    // i reaches size only when no zero byte was met in the whole field.
    if (i == size) out += " (no terminator)";
    return out;
}

}  // namespace

int commandInfo(const Arguments& args) {
    if (args.empty()) {
        complain("info: name at least one .GLM file");
        return kFailed;
    }
    // All words are checked before a file is read, so a mistyped option at the end leaves no
    // partial output.
    for (const std::string& word : args)
        if (word.rfind("-", 0) == 0) {
            complain("info: unknown option " + word + "; see glim info --help");
            return kFailed;
        }
    hosts::Library library(0);
    std::size_t read = 0;
    for (const std::string& path : args) {
        THUMBNAIL record;
        if (!readThumbnailFile(path, record)) continue;
        ++read;
        // Cut to 16 bits, so that it compares with the version constants and prints as four hex
        // digits without a sign extended into it.
        const unsigned version = static_cast<unsigned short>(record.version);
        std::printf("%s\n", path.c_str());
        // The precision stops printing after four bytes, so the identifier needs no terminator.
        std::printf("  identifier  %.4s\n", record.id);
        std::printf("  version     0x%04X%s\n", version,
                    version == GLIM_VERSION ? " (current)" : version == GLIM_OLDVERSION ? " (old)" : " (unknown, read as current)");
        std::printf("  converted   %s\n", version == GLIM_OLDVERSION
                                               ? "yes: reading maps its pixels to the current palette (glim upgrade rewrites it)"
                                               : "no");
        std::printf("  comments    %s\n", printable(record.comments, sizeof record.comments).c_str());
        std::printf("  keywords    %s\n", printable(record.keywords, sizeof record.keywords).c_str());
    }
    if (read == 0) return kFailed;
    // Two files read of three named gives kSomethingSkipped; none read has returned kFailed above.
    return read < args.size() ? kSomethingSkipped : kAllDone;
}

}  // namespace glimcommand
