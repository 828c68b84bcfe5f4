/*
 * Tells from a file's name alone whether a decoder here takes it, and names the kind of picture
 * when none does. extensionOf reduces a name to its upper-cased extension with the dot, and the
 * tables and the set in Formats hold that same form, so plain equality is enough. Formats starts
 * from the extensions it is given and adds the system's on the first miss that calls for them.
 * undecodableKind asks decodes first, so it can set off that listing too.
 */
#include "formats.h"

#include "rules.h"

namespace imaging {

// Works on its own copy and ignores the locale; the bytes of non-ASCII UTF-8 letters pass
// unchanged.
std::string upperCasedAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

namespace {

// Extensions must be written upper-cased with their dot, or pictureKind won't match them.
struct KnownKind {
    const char* extension;
    const char* kind;
};

// Picture formats by extension, to name the pictures that cannot be read
// here; the common ones are listed too, for a system without their codecs.
// JPEG's are kJpegExtensions.
const KnownKind kKnownKinds[] = {
    {".PNG", "PNG"},         {".GIF", "GIF"},        {".BMP", "BMP"},        {".DIB", "BMP"},
    {".TIF", "TIFF"},        {".TIFF", "TIFF"},      {".ICO", "ICO"},        {".CUR", "cursor"},
    {".WEBP", "WebP"},       {".SVG", "SVG"},        {".SVGZ", "SVG"},       {".HEIC", "HEIC"},
    {".HEIF", "HEIC"},       {".AVIF", "AVIF"},      {".JXL", "JPEG XL"},    {".JP2", "JPEG 2000"},
    {".J2K", "JPEG 2000"},   {".JPF", "JPEG 2000"},  {".JPX", "JPEG 2000"},  {".JXR", "JPEG XR"},
    {".WDP", "JPEG XR"},     {".HDP", "JPEG XR"},    {".PSD", "PSD"},        {".XCF", "XCF"},
    {".TGA", "TGA"},         {".DDS", "DDS"},        {".PCX", "PCX"},        {".EXR", "OpenEXR"},
    {".HDR", "Radiance HDR"}, {".QOI", "QOI"},       {".PNM", "PNM"},        {".PBM", "PNM"},
    {".PGM", "PNM"},         {".PPM", "PNM"},        {".XPM", "XPM"},        {".XBM", "XBM"},
    {".EMF", "EMF"},         {".WMF", "WMF"},        {".DNG", "camera raw"}, {".CR2", "camera raw"},
    {".CR3", "camera raw"},  {".NEF", "camera raw"}, {".ARW", "camera raw"}, {".ORF", "camera raw"},
    {".RW2", "camera raw"},  {".RAF", "camera raw"}, {".PEF", "camera raw"}, {".SRW", "camera raw"},
};

}  // namespace

// The header's declaration repeats the 4, so a new entry has to change both.
const char* const kJpegExtensions[4] = {".JPG", ".JPEG", ".JPE", ".JFIF"};

bool namesJpeg(const std::string& name) {
    const std::string extension = extensionOf(name);
    for (const char* jpeg : kJpegExtensions)
        if (extension == jpeg) return true;
    return false;
}

std::string extensionOf(const std::string& name) {
    const std::size_t separator = name.find_last_of("\\/:");
    const std::size_t dot = name.find_last_of('.');
    // A dot before the last separator belongs to a folder: "C:\v1.2\photo" has no extension, while
    // "a.tar.gz" gives ".GZ".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return std::string();
    return upperCasedAscii(name.substr(dot));
}

std::vector<std::string> splitExtensions(const std::string& list) {
    std::vector<std::string> extensions;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find_first_of(",;", start);
        if (end == std::string::npos) end = list.size();
        std::string item = list.substr(start, end - start);
        // An item of nothing but spaces is erased whole here, as npos is taken as the count;
        // below, npos + 1 is 0, which is harmless on the empty string.
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        // ".jpeg, .jpe;jpg" gives ".JPEG" and ".JPE"; a lone dot is dropped as well.
        if (item.size() > 1 && item[0] == '.') extensions.push_back(upperCasedAscii(item));
        start = end + 1;
    }
    return extensions;
}

const char* pictureKind(const std::string& name) {
    // JPEG has to be asked first, as the table below has no entry for it.
    if (namesJpeg(name)) return "JPEG";
    const std::string extension = extensionOf(name);
    for (const KnownKind& known : kKnownKinds)
        if (extension == known.extension) return known.kind;
    return nullptr;
}

Formats::Formats(const std::vector<std::string>& extensions) {
    for (const std::string& extension : extensions) extensions_.insert(upperCasedAscii(extension));
}

Formats::Formats(const std::vector<std::string>& known, std::function<std::vector<std::string>()> listSystem)
    : Formats(known) {
    // Only stored here; decodes makes the call.
    listSystem_ = std::move(listSystem);
}

bool Formats::decodes(const std::string& name) const {
    const std::string extension = extensionOf(name);
    if (extension.empty()) return false;
    if (extensions_.count(extension) != 0) return true;
    // A thumbnail's name is turned down before the one costly listing is spent on it.
    if (!listSystem_ || isThumbnailName(name)) return false;
    const std::function<std::vector<std::string>()> listSystem = std::move(listSystem_);
    // Emptied before the call, so that the listing is not asked for again even if it throws. A
    // moved-from std::function isn't certain to be empty, hence the explicit nullptr.
    listSystem_ = nullptr;
    for (const std::string& listed : listSystem()) extensions_.insert(upperCasedAscii(listed));
    return extensions_.count(extension) != 0;
}

const char* Formats::undecodableKind(const std::string& name) const {
    return decodes(name) ? nullptr : pictureKind(name);
}

}  // namespace imaging
