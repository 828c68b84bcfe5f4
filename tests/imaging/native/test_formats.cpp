// Which files are pictures: the extensions the decoders here take, and the
// kinds that name the picture files no decoder here reads.
#include <gtest/gtest.h>

#include <cstring>
#include <cctype>
#include <string>
#include <vector>

#include "formats.h"

using namespace imaging;

namespace {

// The extension runs from the last dot of the last path component, dot included and upper-cased,
// so archive.jpg.gz gives .GZ. A dot in a directory's name does not count, whether a backslash or
// a slash follows it. A name without a dot gives an empty string, while a name ending in a dot
// gives the dot alone.
TEST(Formats, ExtensionsAreTheLastDotsOfTheNameUpperCased) {
    struct Case {
        const char* name;
        const char* extension;
    } cases[] = {{"SUN.JPG", ".JPG"},          {"sun.jpeg", ".JPEG"},   {"a.PnG", ".PNG"},
                 {"archive.jpg.gz", ".GZ"},    {"jpg", ""},             {"C:\\dir.jpg\\x", ""},
                 {"C:\\dir.jpg\\x.webp", ".WEBP"}, {"dir.x/name", ""},   {"a.", "."}};
    for (const Case& c : cases) EXPECT_EQ(extensionOf(c.name), c.extension) << c.name;
}

// The lists as the system's codecs give them.
TEST(Formats, CodecExtensionListsAreSplitIntoExtensions) {
    // Both commas and semicolons separate entries, and spaces around an entry are dropped. An
    // entry without a leading dot, an empty one and a lone dot give nothing. Repeats stay, since
    // .dds;.DDS yields the same extension twice.
    struct Case {
        const char* list;
        std::vector<std::string> extensions;
    } cases[] = {{".jpeg,.jpe,.jpg,.jfif,.exif", {".JPEG", ".JPE", ".JPG", ".JFIF", ".EXIF"}},
                 {".png", {".PNG"}},
                 {" .tiff, .tif ", {".TIFF", ".TIF"}},
                 {".dds;.DDS", {".DDS", ".DDS"}},
                 {"", {}},
                 {",,.", {}},
                 {"bmp,.dib", {".DIB"}}};
    for (const Case& c : cases) EXPECT_EQ(splitExtensions(c.list), c.extensions) << c.list;
}

// What is decodable is only what the decoders gave; the table of kinds
// never makes a file decodable, it only names the ones that are not.
TEST(Formats, DecodableFilesAreThoseOfTheDecodersOthersAreNamedByKind) {
    // The extensions are passed in mixed case because the lookup has to ignore case on both sides,
    // in the given list as well as in the file's name.
    const Formats formats({".JPG", ".jpeg", ".Png", ".DDS"});
    struct Case {
        const char* name;
        bool decodes;
        const char* kind;   // when not decodable
    } cases[] = {{"a.jpg", true, nullptr},     {"A.JPEG", true, nullptr},     {"x.png", true, nullptr},
                 {"x.dds", true, nullptr},     {"x.gif", false, "GIF"},       {"x.tif", false, "TIFF"},
                 {"x.webp", false, "WebP"},    {"x.WEBP", false, "WebP"},     {"x.svg", false, "SVG"},
                 {"x.heic", false, "HEIC"},    {"x.avif", false, "AVIF"},     {"x.jxl", false, "JPEG XL"},
                 {"x.psd", false, "PSD"},      {"x.CR2", false, "camera raw"}, {"notes.txt", false, nullptr},
                 {"x.GLM", false, nullptr},    {"jpg", false, nullptr},       {"x.jpg.gz", false, nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(formats.decodes(c.name), c.decodes) << c.name;
        // The kind is asked for decodable names too, and must then be null. A null kind therefore
        // means either that the file decodes or that it is no known picture, and only decodes
        // tells the two apart.
        const char* kind = formats.undecodableKind(c.name);
        if (c.kind)
            EXPECT_STREQ(kind, c.kind) << c.name;
        else
            EXPECT_EQ(kind, nullptr) << c.name;
    }
}

TEST(Formats, NoDecoderMeansEveryPictureIsNamedAndNoneDecoded) {
    // With an empty list even a.jpg gets a kind, though it gets none where .JPG was given. The
    // answer depends on the extensions this object holds, not on the table of kinds alone.
    const Formats none({});
    for (const char* name : {"a.jpg", "a.png", "a.bmp", "a.webp"}) {
        EXPECT_FALSE(none.decodes(name)) << name;
        EXPECT_NE(none.undecodableKind(name), nullptr) << name;
    }
}

// The system's codecs are listed once, and only for a name that neither
// the known extensions nor the thumbnail files' decide.
TEST(Formats, TheSystemsCodecsAreListedOnceAndOnlyWhenANameNeedsThem) {
    int listings = 0;
    // The lambda counts its own calls through a reference, so the counter has to be declared
    // before the object that keeps the lambda.
    const Formats formats({".JPG", ".PNG"}, [&] {
        ++listings;
        return std::vector<std::string>{".dds", ".BMP"};
    });
    struct Case {
        const char* name;
        bool decodes;
        // The count is the running total after this row, so the order of the rows matters. The
        // first five names leave it at 0, x.dds raises it to 1, and later names, even unknown ones
        // such as z.gif, reuse that one listing.
        int listingsAfter;
    } cases[] = {{"a.jpg", true, 0},  {"B.PNG", true, 0},     {"a.GLM", false, 0}, {"b.glm", false, 0},
                 {"README", false, 0}, {"x.dds", true, 1},     {"y.bmp", true, 1},  {"notes.txt", false, 1},
                 {"z.gif", false, 1}, {"c.jpg", true, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(formats.decodes(c.name), c.decodes) << c.name;
        EXPECT_EQ(listings, c.listingsAfter) << c.name;
    }
    // Asking for the kind also goes by the listing already made, so the count stays at 1.
    EXPECT_STREQ(formats.undecodableKind("z.gif"), "GIF");
    EXPECT_EQ(listings, 1);
}

TEST(Formats, TheBundledDecodersTakeTheirFormatsByTheirExtensions) {
    struct Case {
        const char* name;
        BundledDecoder decoder;
    } cases[] = {
        {"a.jpg", BundledDecoder::Jpeg},   {"B.JPG", BundledDecoder::Jpeg},    {"c.Jpeg", BundledDecoder::Jpeg},
        {"d.jpe", BundledDecoder::Jpeg},   {"e.jfif", BundledDecoder::Jpeg},   {"f.WEBP", BundledDecoder::Webp},
        {"g.webp", BundledDecoder::Webp},  {"h.png", BundledDecoder::Png},     {"i.tif", BundledDecoder::None},
        {"jpg", BundledDecoder::None},     {"k.jpgx", BundledDecoder::None},   {"dir.jpg\\x", BundledDecoder::None},
        {"l.heic", BundledDecoder::Heif},  {"M.HEIF", BundledDecoder::Heif},   {"n.hif", BundledDecoder::Heif},   {"N.AVIF", BundledDecoder::Heif},
        {"o.heics", BundledDecoder::None}, {"p.dng", BundledDecoder::Raw},    {"Q.CR2", BundledDecoder::Raw},
        {"r.cr3", BundledDecoder::Raw},    {"s.NEF", BundledDecoder::Raw},    {"t.arw", BundledDecoder::Raw},
        {"u.orf", BundledDecoder::Raw},    {"v.rw2", BundledDecoder::Raw},    {"w.raf", BundledDecoder::Raw},
        {"x.pef", BundledDecoder::Raw},    {"y.srw", BundledDecoder::Raw},    {"z.raw", BundledDecoder::None},
        {"a.jxl", BundledDecoder::Jxl},    {"B.JXL", BundledDecoder::Jxl},    {"c.jxls", BundledDecoder::None},
    };
    const Formats bundled(bundledExtensions());
    for (const Case& c : cases) {
        EXPECT_EQ(bundledDecoderOf(c.name), c.decoder) << c.name;
        // This ties the list from bundledExtensions to the choice made by bundledDecoderOf: an
        // extension added to only one of them fails here once it has a row in the table. The None
        // rows include near misses such as .jpgx and .heics, which must not match by their
        // beginning.
        EXPECT_EQ(bundled.decodes(c.name), c.decoder != BundledDecoder::None) << c.name;
    }
}

// One list names JPEG pictures for the bundled decoder and for the kinds
// named to the user alike, in any case.
TEST(Formats, EveryJpegExtensionIsTheBundledDecodersAndNamedJpeg) {
    for (const char* extension : kJpegExtensions) {
        std::string lower = extension;
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, and plain char may be signed.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& name : {"photo" + std::string(extension), "photo" + lower}) {
            EXPECT_TRUE(namesJpeg(name)) << name;
            EXPECT_EQ(bundledDecoderOf(name), BundledDecoder::Jpeg) << name;
            EXPECT_STREQ(pictureKind(name), "JPEG") << name;
        }
    }
    // The last name has its dot in the directory part, so it has no extension at all.
    for (const char* name : {"a.jpgx", "a.png", "jpg", "a.jpg\\b"}) EXPECT_FALSE(namesJpeg(name)) << name;
}

}  // namespace
