/*
 * Splices a text chunk into a PNG held in memory, and walks a possibly cut-off PNG chunk by chunk
 * to find one. Both directions check the signature first and treat a chunk as a big-endian data
 * length, a four-byte type, the data and a CRC. The writer inserts before any image data, which
 * lets the reader give up at the first IDAT.
 */
#include "pngtext.h"

#include <cstring>

namespace imaging {

namespace {

const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkOverhead = 12;   // length, type, CRC

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
        // folded in without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t readBigEndian(const std::uint8_t* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

bool startsAsPng(const std::uint8_t* bytes, std::size_t size) {
    return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

}  // namespace

bool addTextChunk(std::vector<std::uint8_t>& png, const std::string& keyword, const std::string& text) {
    if (keyword.empty() || keyword.size() > 79 || !startsAsPng(png.data(), png.size())) return false;
    const std::size_t header = sizeof kSignature;
    if (png.size() < header + kChunkOverhead || std::memcmp(&png[header + 4], "IHDR", 4) != 0) return false;
    // The stored length counts data only: with the standard 13-byte header this is 8 + 12 + 13 =
    // 33.
    const std::size_t afterHeader = header + kChunkOverhead + readBigEndian(&png[header]);
    if (afterHeader > png.size()) return false;

    std::vector<std::uint8_t> chunk;
    appendBigEndian(chunk, static_cast<std::uint32_t>(keyword.size() + 1 + text.size()));
    chunk.insert(chunk.end(), {'t', 'E', 'X', 't'});
    chunk.insert(chunk.end(), keyword.begin(), keyword.end());
    chunk.push_back(0);
    chunk.insert(chunk.end(), text.begin(), text.end());
    // Starts past the four length bytes, which the CRC does not cover.
    appendBigEndian(chunk, crc32(&chunk[4], chunk.size() - 4));
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(afterHeader), chunk.begin(), chunk.end());
    return true;
}

bool hasTextChunk(const std::uint8_t* bytes, std::size_t size, const std::string& keyword, const std::string& text) {
    if (!startsAsPng(bytes, size)) return false;
    std::size_t at = sizeof kSignature;
    // at never passes size, because the length test below demands room for the whole chunk; the
    // unsigned subtraction therefore cannot wrap.
    while (size - at >= kChunkOverhead) {
        const std::uint32_t length = readBigEndian(&bytes[at]);
        const std::uint8_t* type = &bytes[at + 4];
        if (std::memcmp(type, "IDAT", 4) == 0 || length > size - at - kChunkOverhead) return false;
        const std::uint8_t* data = type + 4;
        // The length is compared first, which keeps the reads after it inside the chunk.
        if (std::memcmp(type, "tEXt", 4) == 0 && length == keyword.size() + 1 + text.size() &&
            std::memcmp(data, keyword.data(), keyword.size()) == 0 && data[keyword.size()] == 0 &&
            std::memcmp(data + keyword.size() + 1, text.data(), text.size()) == 0 &&
            readBigEndian(data + length) == crc32(type, length + 4))
            return true;
        at += kChunkOverhead + length;
    }
    return false;
}

}  // namespace imaging
