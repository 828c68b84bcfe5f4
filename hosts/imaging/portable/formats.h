// Which files the hosts take as pictures: those whose extension one of the
// decoders here reads, the system's codecs or the ones built into the hosts.
// Portable: the system's codecs are listed by codecs.cpp and handed in.
#ifndef GLIM_HOSTS_FORMATS_H
#define GLIM_HOSTS_FORMATS_H

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace imaging {

// text with a to z upper-cased, byte by byte: what the hosts compare
// extensions and paths by where the system's case mapping is not needed.
std::string upperCasedAscii(std::string text);

// The upper-cased extension of a file name with its dot (".JPG"), or the
// empty string when the name has none.
std::string extensionOf(const std::string& name);

// The extensions that name a JPEG picture, upper-cased with their dot:
// the one list that the bundled decoder, the names of formats and the
// pool's order go by.
extern const char* const kJpegExtensions[4];

// The file's extension, in any case, names a JPEG picture.
bool namesJpeg(const std::string& name);

// A codec's list of extensions as the system gives it, ".jpeg,.jpe,.jpg",
// split into upper-cased extensions; entries without a dot are dropped.
std::vector<std::string> splitExtensions(const std::string& list);

// The decoders built into the hosts, and which of them reads a file by its
// name's extension (bundled.cpp).
enum class BundledDecoder { None, Jpeg, Png, Webp, Heif, Raw, Jxl };
BundledDecoder bundledDecoderOf(const std::string& name);

// The extensions of the decoders built into the hosts.
std::vector<std::string> bundledExtensions();

// The kind of picture an extension names ("WebP", "SVG", "JPEG"), or null
// for a name that is no known picture format.  Only used to name files that
// no decoder here reads: what is decodable comes from the decoders alone.
const char* pictureKind(const std::string& name);

class Formats {
public:
    // Every extension that some decoder takes, in any case, with its dot.
    explicit Formats(const std::vector<std::string>& extensions);
    // The extensions known at once (the bundled decoders'), and those that
    // listSystem gives (the system's codecs'), asked for once: the first
    // time a name has an extension that is neither known nor a thumbnail
    // file's.  Listing the system's codecs takes a run longer than
    // thumbnails of a few dozen pictures take to make, and a folder of
    // common pictures and their thumbnails needs no list.  Being asked
    // changes the object: one thread at a time.
    Formats(const std::vector<std::string>& known, std::function<std::vector<std::string>()> listSystem);

    // The file's extension is one that a decoder here takes.
    bool decodes(const std::string& name) const;

    // The kind of a picture that no decoder here takes (see pictureKind),
    // or null when the file is decodable or names no picture format.
    const char* undecodableKind(const std::string& name) const;

private:
    mutable std::set<std::string> extensions_;
    mutable std::function<std::vector<std::string>()> listSystem_;   // empty once asked
};

}  // namespace imaging

#endif
