#include "label.h"

#include <cstddef>
#include <vector>

namespace hosts {

const char kEllipsis[] = "\xE2\x80\xA6";

namespace {

// The code point that starts at text[at], and its length in bytes; a byte
// that starts no sequence counts as one character of its own.
char32_t codePointAt(const std::string& text, std::size_t at, std::size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length > text.size()) length = 1;
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            length = 1;
            return lead;
        }
        value = (value << 6) | (next & 0x3F);
    }
    return value;
}

// Code points that belong to the character before them: combining marks,
// variation selectors, emoji modifiers and tags.
bool extendsCharacter(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           c == 0x200C || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

// The byte offsets where the characters of text start, and text.size() last.
std::vector<std::size_t> characterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    bool joined = false;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        const char32_t c = codePointAt(text, at, length);
        if (starts.empty() || (!joined && !extendsCharacter(c) && c != kZeroWidthJoiner)) starts.push_back(at);
        // A joiner binds the next character to this one: 👩‍💻 is one.
        joined = c == kZeroWidthJoiner;
    }
    starts.push_back(text.size());
    return starts;
}

// The extension, dot included, that a cut keeps whole: a short one after
// some name, not a dot file's whole name.
std::size_t extensionStart(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot > 8) return name.size();
    return dot;
}

}  // namespace

std::string middleShortened(const std::string& name, const std::function<bool(const std::string&)>& fits) {
    if (fits(name)) return name;
    const std::size_t extension = extensionStart(name);
    const std::string stem = name.substr(0, extension), tail = name.substr(extension);
    const std::vector<std::size_t> starts = characterStarts(stem);
    const std::size_t characters = starts.size() - 1;
    // kept characters of the stem: the larger half from its start, the
    // rest from its end.
    auto candidate = [&](std::size_t kept) {
        const std::size_t fromEnd = kept / 2, fromStart = kept - fromEnd;
        return stem.substr(0, starts[fromStart]) + kEllipsis + stem.substr(starts[characters - fromEnd]) + tail;
    };
    if (characters > 0 && fits(candidate(0))) {
        // The most characters that fit, found by halving: each measure is a
        // call into the system's text layout.
        std::size_t fitting = 0, failing = characters;
        while (failing - fitting > 1) {
            const std::size_t middle = fitting + (failing - fitting) / 2;
            (fits(candidate(middle)) ? fitting : failing) = middle;
        }
        return candidate(fitting);
    }
    // Not even the extension fits: the start of the name, as far as it goes.
    const std::vector<std::size_t> all = characterStarts(name);
    std::size_t fitting = 0, failing = all.size() - 1;
    while (failing - fitting > 1) {
        const std::size_t middle = fitting + (failing - fitting) / 2;
        (fits(name.substr(0, all[middle]) + kEllipsis) ? fitting : failing) = middle;
    }
    return name.substr(0, all[fitting]) + kEllipsis;
}

}  // namespace hosts
