/*
 * Makes test records from a seed and the 3-3-2 palette from its formula. A record is filled with
 * words that depend on the seed, then its fixed fields are laid over them; the palette table is
 * computed on first use and serves ruleColour too.
 */
#include "records.h"

#include <cstdio>
#include <cstring>

THUMBNAIL sampleRecord(std::uint32_t seed, WORD version) {
    THUMBNAIL record;
    BYTE* bytes = reinterpret_cast<BYTE*>(&record);
    // Multiplying by an odd number is one-to-one, so the first word alone
    // tells seeds apart.
    for (std::size_t at = 0; at < sizeof record; at += 4) {
        std::uint32_t word = seed * 2654435761u + static_cast<std::uint32_t>(at) * 0x9E3779B9u;
        std::memcpy(bytes + at, &word, sizeof record - at < 4 ? sizeof record - at : 4);
    }
    std::memcpy(record.id, "GLIM", 4);
    record.version = static_cast<SHORT>(version);
    // Only the text and its terminator are written; the rest of the comments keeps the seed's
    // filling.
    std::snprintf(record.comments, sizeof record.comments, "record %u", static_cast<unsigned>(seed));
    std::memcpy(record.keywords, &seed, sizeof seed);
    return record;
}

bool sameRecord(const THUMBNAIL& first, const THUMBNAIL& second) {
    return std::memcmp(&first, &second, sizeof first) == 0;
}

std::vector<BYTE> bytesOf(const THUMBNAIL& record) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
    return std::vector<BYTE>(bytes, bytes + sizeof record);
}

namespace {

std::array<BYTE, 768> ruleTable() {
    std::array<BYTE, 768> table{};
    for (int index = 0; index < 256; ++index) {
        int red = index >> 5, green = (index >> 2) & 7, blue = index & 3;
        // Entry 109 has red 3, green 3 and blue 1: (510 * 3 + 7) / 14 is 109 and 85 * 1 is 85.
        table[3 * index] = static_cast<BYTE>((510 * red + 7) / 14);  // 255 red / 7 to the nearest
        table[3 * index + 1] = static_cast<BYTE>((510 * green + 7) / 14);
        table[3 * index + 2] = static_cast<BYTE>(85 * blue);
    }
    return table;
}

}  // namespace

const std::array<BYTE, 768>& paletteByRule() {
    static const std::array<BYTE, 768> table = ruleTable();
    return table;
}

COLORREF ruleColour(int index) {
    const std::array<BYTE, 768>& rule = paletteByRule();
    // index must lie in 0 to 255: entry 255 reads the last three bytes, 765 to 767.
    return RGB(rule[3 * index], rule[3 * index + 1], rule[3 * index + 2]);
}
