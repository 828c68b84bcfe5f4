// The characters that path names are read by: either separator, the "." and
// ".." components, and a to z folded byte by byte (the only folding the text
// alone allows; the system's own mapping is the Windows layer's business).
#ifndef GLIM_CORE_PATH_TEXT_H
#define GLIM_CORE_PATH_TEXT_H

#include <cstddef>

namespace glim {

constexpr bool isPathSeparator(char character) { return character == '\\' || character == '/'; }

constexpr bool isDotOrDotDot(const char* text, std::size_t length) {
    return (length == 1 && text[0] == '.') || (length == 2 && text[0] == '.' && text[1] == '.');
}

constexpr char asciiUpperCased(char character) {
    return (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A') : character;
}

}  // namespace glim

#endif
