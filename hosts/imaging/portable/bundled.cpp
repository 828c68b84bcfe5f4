/*
 * Maps file names to the decoders built into the hosts and lists the extensions these cover. Both
 * functions draw on kBundled and the separate JPEG list, so a new row in the table changes the
 * lookup and the list together.
 */
#include "formats.h"

#include <iterator>

namespace imaging {

namespace {

struct BundledExtension {
    // Upper case with its dot, because the lookup compares it exactly with what extensionOf
    // returns.
    const char* extension;
    BundledDecoder decoder;
};

// The formats the hosts decode themselves, whether or not the system has a
// codec for them, besides JPEG (kJpegExtensions).
constexpr BundledExtension kBundled[] = {
    {".PNG", BundledDecoder::Png},   {".WEBP", BundledDecoder::Webp}, {".HEIC", BundledDecoder::Heif},
    {".HEIF", BundledDecoder::Heif}, {".HIF", BundledDecoder::Heif},  {".AVIF", BundledDecoder::Heif},
    {".DNG", BundledDecoder::Raw},   {".CR2", BundledDecoder::Raw},   {".CR3", BundledDecoder::Raw},
    {".NEF", BundledDecoder::Raw},   {".ARW", BundledDecoder::Raw},   {".ORF", BundledDecoder::Raw},
    {".RW2", BundledDecoder::Raw},   {".RAF", BundledDecoder::Raw},   {".PEF", BundledDecoder::Raw},
    {".SRW", BundledDecoder::Raw},   {".JXL", BundledDecoder::Jxl},
};

}  // namespace

BundledDecoder bundledDecoderOf(const std::string& name) {
    // JPEG names have no row in the table, so without this test they would end as None.
    if (namesJpeg(name)) return BundledDecoder::Jpeg;
    const std::string extension = extensionOf(name);
    for (const BundledExtension& bundled : kBundled)
        if (extension == bundled.extension) return bundled.decoder;
    return BundledDecoder::None;
}

std::vector<std::string> bundledExtensions() {
    // Starts with the JPEG extensions, then follows the table's order.
    std::vector<std::string> extensions(std::begin(kJpegExtensions), std::end(kJpegExtensions));
    for (const BundledExtension& bundled : kBundled) extensions.push_back(bundled.extension);
    return extensions;
}

}  // namespace imaging
