/*
 * Holds the help as fixed text and hands it out in two ways: helpText joins the introduction, the
 * commands' parts and the general part into one string, while helpOf finds one command's part by
 * its name. Both read the same table, so a command's text is written once, and its place in the
 * table is its place in the full help. The texts repeat by hand what the commands do, so a changed
 * option or limit must be changed here too: defaultWorkers in make.cpp gives 7 threads on 8
 * processors and 4 on 4, as the part on make says.
 */
#include <cstring>

#include "commands.h"

namespace glimcommand {

namespace {

// Ends in a blank line, since helpText puts the first command's part straight after it.
const char kIntroduction[] = "glim - thumbnails of picture folders, made and shown through glim32.dll\n\n";

// Each command's part of glim --help, which glim COMMAND --help shows alone.
const CommandHelp kCommands[] = {
    {"make",
     "  glim make [--recursive [--all]] [--force] [--threads N] DIR...\n"
     "      For every picture in each folder whose thumbnail file is missing or dated\n"
     "      otherwise than the picture (with --force, every picture): decode it, fit\n"
     "      it into 96 x 96 keeping its aspect ratio (pictures that fit already are\n"
     "      not enlarged), centre it on the stock background colour, map it to the\n"
     "      library palette with error diffusion and store it beside the picture as\n"
     "      NAME.GLM, dated as the picture, so that any change of the picture, even an\n"
     "      older copy put in its place, is seen.  A picture that changes while it is\n"
     "      read is read again.  Only the folders named, unless --recursive (-r):\n"
     "      then every folder below them too, each once (a link back into the tree is\n"
     "      not followed again), hidden and system folders only with --all.  All the\n"
     "      pictures share one pool of N worker threads (default: one per processor,\n"
     "      one fewer from 5 processors up: that one writes the thumbnails).\n"
     "      On a console a progress line, then a summary.\n"},
    {"sheet",
     "  glim sheet DIR -o FILE.png [--replace]\n"
     "  glim sheet --recursive [--all] DIR -o OUTDIR [--replace]\n"
     "      A contact sheet of the folder: every picture's thumbnail, framed, with its\n"
     "      file name; NOTHUMBNAIL where there is none, ENCRYPTED for encrypted files,\n"
     "      DRIVETREE for subfolders; a thumbnail older than its picture is drawn\n"
     "      marked OLD and counted in the summary (glim make remakes it).  Saved as\n"
     "      PNG; a sheet taller than 16000 pixels is cut into pages FILE-1.png,\n"
     "      FILE-2.png, ..., each listed when done.  With --recursive (-r), one sheet\n"
     "      for each folder below DIR that holds pictures, DIR's own among them, in\n"
     "      the folder OUTDIR, named after the folder's path below DIR's parent\n"
     "      (Photos - 2024 - Summer.png).\n"},
    {"show",
     "  glim show FILE.GLM -o FILE.png [--scale N] [--replace]\n"
     "      The thumbnail as a PNG picture, each pixel N x N (1 to 16, default 1).\n"},
    {"stock",
     "  glim stock -o FILE.png [--scale N] [--replace]\n"
     "      The library's five stock thumbnails (FLOPPYDRIVE, HARDDRIVE, DRIVETREE,\n"
     "      NOTHUMBNAIL, ENCRYPTED) framed side by side as one PNG picture, each pixel\n"
     "      N x N (1 to 16, default 1).\n"},
    {"info",
     "  glim info FILE.GLM...\n"
     "      Identifier, version, texts, and whether reading converts the pixels.\n"},
    {"upgrade",
     "  glim upgrade DIR...\n"
     "      Rewrites the version-0x0100 thumbnail files of each folder in the current\n"
     "      version, keeping their dates; current ones are left alone.\n"},
};

// Begins with a usage line indented like the commands' own, because it follows the last command's
// part with nothing between. What it says of the exit status binds the commands: commandMake, for
// one, leaves out its summary when nothing could be done.
const char kGeneral[] =
    "  glim --version, glim --help, glim COMMAND --help\n"
    "\n"
    "Pictures are the files whose extension a decoder here reads: the system's\n"
    "imaging codecs (whatever is installed: JPEG, PNG, GIF, BMP, TIFF, ICO and more)\n"
    "and the decoders built into glim (JPEG, PNG, WebP, HEIC, AVIF, JPEG XL,\n"
    "camera raw).\n"
    "A file that names a picture format that no decoder here reads (SVG, PSD, ...)\n"
    "gets no thumbnail: the summary names each one by kind, the sheet shows it as\n"
    "NOTHUMBNAIL, and the status is 1.  A camera raw file beside the JPEG the\n"
    "camera wrote with it (IMG_0001.CR2, IMG_0001.JPG) is one photograph: the\n"
    "JPEG makes their one thumbnail.\n"
    "\n"
    "Names may be in any script: glim reads and writes them, and prints them, as\n"
    "UTF-8.\n"
    "\n"
    "Nothing is written but .GLM files and the requested output: a picture is never\n"
    "written over, nor is a .GLM file that holds no thumbnail.  The output must be a\n"
    "new .png file; --replace writes over one only if glim wrote it (glim marks its\n"
    "PNG files), never over any other file.\n"
    "\n"
    "Exit status:\n"
    "  0  everything was done\n"
    "  1  something was done and something not, each case named: a picture that\n"
    "     cannot be decoded, has no decoder here or shares its thumbnail file, a file\n"
    "     that is no thumbnail, a write that failed, a folder that cannot be listed\n"
    "     among others that can\n"
    "  2  nothing could be done: bad command line, no folder that could be listed,\n"
    "     unusable library or output, pictures of which not one could be made,\n"
    "     every thumbnail's write refused (a read-only folder, a full disk); no\n"
    "     summary is printed then\n";

}  // namespace

// Builds a new string at each call. main.cpp prints it to standard error when no command is given,
// and to standard output when help was asked for.
std::string helpText() {
    std::string text = kIntroduction;
    // Each part ends in a newline of its own, so no separator is added.
    for (const CommandHelp& command : kCommands) text += command.text;
    return text + kGeneral;
}

// Compares whole names, case included: make is found, Make and mak are not. run in main.cpp uses
// the result unchecked for a name from its own command table, so each name there needs an entry
// here. The pointer leads into the static table: it stays valid while the program runs and is not
// to be freed.
const CommandHelp* helpOf(const std::string& command) {
    for (const CommandHelp& known : kCommands)
        if (command == known.name) return &known;
    // On null, glim help followed by an unknown word prints the full help instead.
    return nullptr;
}

}  // namespace glimcommand
