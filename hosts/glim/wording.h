// How glim's messages put numbers and names, without a Windows call:
// counts with their nouns ("1 thumbnail", "2,140 thumbnails"), numbers on
// the command line read strictly, and the file names that Windows keeps for
// itself or refuses, told in a sentence.  Portable; tested natively.
#ifndef GLIM_COMMAND_WORDING_H
#define GLIM_COMMAND_WORDING_H

#include <cstddef>
#include <string>

namespace glimcommand {

// n with a comma between each group of three digits: "2,140".
std::string grouped(std::size_t n);

// n and the noun, singular for one: counted(1, "entry", "entries") is
// "1 entry", counted(2140, "thumbnail") "2,140 thumbnails".
std::string counted(std::size_t n, const char* singular, const char* plural = nullptr);

// The whole of text as a decimal number from lowest to highest: digits
// only, no sign, space, fraction or unit ("2.5", "3x", " 4" are refused).
bool parseNumber(const std::string& text, int lowest, int highest, int& value);

// Why Windows cannot open a file called name (the last part of a path),
// in a sentence, or the empty string when it can: a name that Windows
// keeps for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9,
// whatever follows them after a dot), or one holding a character that
// Windows refuses in names (< > : " / \ | ? * and the control characters),
// or one ending in a dot or a space, which Windows drops.
std::string nameWindowsRefuses(const std::string& name);

}  // namespace glimcommand

#endif
