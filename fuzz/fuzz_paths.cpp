// Path naming on any bytes of any length: the parts of a path, the thumbnail
// path, the cache key, the entry identity and the slot name.  Every output
// goes to a heap buffer of exactly its size in core/paths.h, so that a write past
// it stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "check.h"
#include "core/cache_index.h"
#include "core/identity.h"
#include "core/path_text.h"
#include "core/paths.h"

namespace {


std::size_t boundedLength(const char* text, std::size_t size) {
    std::size_t length = 0;
    while (length < size && text[length] != '\0') ++length;
    return length;
}

bool hasLowerCase(const char* text) {
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') return true;
    return false;
}

std::string upperCased(std::string text) {
    for (char& letter : text) letter = glim::asciiUpperCased(letter);
    return text;
}

// The name part follows the last backslash or colon, the directory the last
// separator of either kind, so for some texts they overlap and the parts do
// not join up to the path again.
bool partsTile(const char* path, std::size_t length) {
    char drive[glim::kDriveBuffer], dir[glim::kDirBuffer], name[glim::kNameBuffer], ext[glim::kExtBuffer];
    glim::fnsplitEx(path, drive, dir, name, ext);
    return length <= glim::kMaxPath && std::string(drive) + dir + name + ext == std::string(path, length);
}

template <std::size_t N> struct Exact {
    std::unique_ptr<char[]> bytes{new char[N]};
    char* get() { return bytes.get(); }
    char (&array())[N] { return *reinterpret_cast<char(*)[N]>(bytes.get()); }
};

void checkParts(const char* path) {
    Exact<glim::kDriveBuffer> drive;
    Exact<glim::kDirBuffer> dir;
    Exact<glim::kNameBuffer> name;
    Exact<glim::kExtBuffer> ext;
    glim::fnsplitEx(path, drive.get(), dir.get(), name.get(), ext.get());
    std::size_t driveLength = boundedLength(drive.get(), glim::kDriveBuffer);
    CHECK(driveLength < glim::kDriveBuffer);
    CHECK(driveLength == 0 || (driveLength == 2 && drive.get()[1] == ':'));
    CHECK(boundedLength(dir.get(), glim::kDirBuffer) < glim::kDirBuffer);
    CHECK(boundedLength(name.get(), glim::kNameBuffer) < glim::kNameBuffer);
    std::size_t extLength = boundedLength(ext.get(), glim::kExtBuffer);
    CHECK(extLength < glim::kExtBuffer);
    CHECK(extLength == 0 || ext.get()[0] == '.');
    CHECK(std::strchr(name.get(), '\\') == nullptr);

    // Parts that are not wanted are not written, and asking for one part
    // alone gives the same part.
    Exact<glim::kNameBuffer> alone;
    glim::fnsplitEx(path, nullptr, nullptr, alone.get(), nullptr);
    CHECK(std::strcmp(alone.get(), name.get()) == 0);
}

void checkThumbnailPath(const char* path, std::size_t length) {
    Exact<glim::kPathBuffer> out;
    bool made = glim::thumbnailPathOf(path, out.array());
    std::size_t outLength = boundedLength(out.get(), glim::kPathBuffer);
    CHECK(outLength <= glim::kMaxPath);
    if (length > glim::kMaxPath) CHECK(!made);
    if (!made) {
        CHECK(outLength == 0);
        return;
    }
    CHECK(outLength >= 4 && std::strcmp(out.get() + outLength - 4, ".GLM") == 0);
    char drive[glim::kDriveBuffer], dir[glim::kDirBuffer], name[glim::kNameBuffer];
    glim::fnsplitEx(path, drive, dir, name, nullptr);
    CHECK(std::string(out.get()) == std::string(drive) + dir + name + ".GLM");
    // A thumbnail path names itself when the parts of the path tile it and
    // no "." or ".." directory comes before ".GLM".
    bool tiled = partsTile(path, length);
    const char* final = out.get() + (outLength >= 2 && out.get()[1] == ':' ? 2 : 0);
    for (const char* at = final; *at; ++at)
        if (glim::isPathSeparator(*at)) final = at + 1;
    if (tiled && std::strcmp(final, "..GLM") != 0 && std::strcmp(final, "...GLM") != 0) {
        Exact<glim::kPathBuffer> again;
        CHECK(glim::thumbnailPathOf(out.get(), again.array()));
        CHECK(std::strcmp(again.get(), out.get()) == 0);
    }
}

void checkKey(const char* path, std::size_t length) {
    Exact<glim::kPathBuffer> key;
    glim::baseNameOf(path, key.array());
    CHECK(boundedLength(key.get(), glim::kPathBuffer) <= glim::kMaxPath);
    CHECK(!hasLowerCase(key.get()));
    if (length > glim::kMaxPath) {
        CHECK(key.get()[0] == '\0');
        return;
    }
    char name[glim::kNameBuffer];
    glim::fnsplitEx(path, nullptr, nullptr, name, nullptr);
    CHECK(std::string(key.get()) == upperCased(name));

    Exact<glim::kSlotKeySize> slotName;
    glim::slotNameOf(key.get(), slotName.array());
    CHECK(slotName.get()[glim::kSlotKeySize - 1] == '\0');
    std::size_t kept = boundedLength(slotName.get(), glim::kSlotKeySize);
    CHECK(std::strncmp(slotName.get(), key.get(), kept) == 0);
    CHECK(kept == std::strlen(key.get()) || kept == glim::kSlotKeySize - 1);
    for (std::size_t i = kept; i < glim::kSlotKeySize; ++i) CHECK(slotName.get()[i] == '\0');
}

void checkIdentity(const char* path, std::size_t length) {
    Exact<glim::kPathBuffer> identity;
    bool made = glim::entryIdentityOf(path, identity.array());
    std::size_t identityLength = boundedLength(identity.get(), glim::kPathBuffer);
    CHECK(identityLength <= glim::kMaxPath);
    if (length > glim::kMaxPath) CHECK(!made);
    if (!made) {
        CHECK(identityLength == 0);
        return;
    }
    CHECK(identityLength > 0 && identityLength <= length);
    CHECK(!hasLowerCase(identity.get()));
    CHECK(std::strchr(identity.get(), '/') == nullptr);

    // Spellings of one path meet: letter case and either separator.
    std::string other(path);
    for (char& character : other) {
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
        if (character == '\\') character = '/';
    }
    Exact<glim::kPathBuffer> otherIdentity;
    CHECK(glim::entryIdentityOf(other.c_str(), otherIdentity.array()));
    CHECK(std::strcmp(identity.get(), otherIdentity.get()) == 0);

    // A picture and its thumbnail file meet, for paths whose parts tile them
    // and whose final component does not begin with a dot (making a path
    // absolute resolves "." and "..").
    Exact<glim::kPathBuffer> thumbnail;
    const char* final = path + (length >= 2 && path[1] == ':' ? 2 : 0);
    for (const char* at = final; *at; ++at)
        if (glim::isPathSeparator(*at)) final = at + 1;
    if (final[0] != '.' && partsTile(path, length) && glim::thumbnailPathOf(path, thumbnail.array())) {
        Exact<glim::kPathBuffer> thumbnailIdentity;
        CHECK(glim::entryIdentityOf(thumbnail.get(), thumbnailIdentity.array()));
        CHECK(std::strcmp(identity.get(), thumbnailIdentity.get()) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The text the library sees: up to the first NUL, in a block of exactly
    // that length and its terminator.
    std::size_t length = boundedLength(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<char[]> path(new char[length + 1]);
    std::memcpy(path.get(), data, length);
    path[length] = '\0';

    checkParts(path.get());
    checkThumbnailPath(path.get(), length);
    checkKey(path.get(), length);
    checkIdentity(path.get(), length);
    return 0;
}
