#include "cache_index.h"

#include <cstring>

namespace glim {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isDotOrDotDot(const char* text, std::size_t length) {
    return (length == 1 && text[0] == '.') || (length == 2 && text[0] == '.' && text[1] == '.');
}

// Four characters a step, then a final mix, so that the low bits that pick
// a bucket depend on every character; a hit hashes one identity, and this
// keeps it short beside the copy of the record.
std::uint32_t hashOf(const char* text) {
    std::size_t length = std::strlen(text);
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(length);
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, text + i, 4);
        h = (h ^ word) * 0x9E3779B1u;
        h ^= h >> 15;
    }
    for (; i < length; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 16777619u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upperCased(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A component that making a path absolute keeps as it is: not empty, and
// neither "." nor ".." nor anything else whose trailing dots or spaces
// would be stripped.
bool isPlainComponent(const char* text, std::size_t length) {
    return length > 0 && text[length - 1] != '.' && text[length - 1] != ' ';
}

// Whether a final component could make the whole path a device ("\\.\CON"):
// its name before the first dot, spaces around it ignored, is a device name
// in any letter case.  COM0, LPT0 and CLOCK$ are devices on some systems
// only; they are declined all the same.
bool mayNameDevice(const char* text, std::size_t length) {
    std::size_t begin = 0;
    std::size_t end = 0;
    while (end < length && text[end] != '.') ++end;
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    std::size_t nameLength = end - begin;

    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    char name[8];
    if (nameLength >= sizeof name) return false;
    for (std::size_t i = 0; i < nameLength; ++i) name[i] = upperCased(text[begin + i]);
    name[nameLength] = '\0';
    for (const char* device : kDevices)
        if (std::strcmp(name, device) == 0) return true;
    bool numbered = std::strncmp(name, "COM", 3) == 0 || std::strncmp(name, "LPT", 3) == 0;
    return nameLength == 4 && numbered && name[3] >= '0' && name[3] <= '9';
}

// Each byte as a plain path holds it, a to z upper-cased: printable ASCII
// but '/' and ':'; '\0' for any other byte.  One look-up a character
// keeps the check and the copy of a hit's path short.
struct PlainBytes {
    char folded[256];
    constexpr PlainBytes() : folded() {
        for (int c = 0x20; c <= 0x7E; ++c) folded[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        folded[static_cast<unsigned char>('/')] = '\0';
        folded[static_cast<unsigned char>(':')] = '\0';
    }
};
constexpr PlainBytes kPlainBytes;

// Where copyPlainComponents left off in out: the end of the text, and the
// last dot of its final component (0 for none).
struct PlainRun {
    std::size_t end;
    std::size_t lastDot;
};

// Copies text upper-cased into out from at, checking as it goes (a hit
// forms an identity on every call) that GetFullPathNameA would keep it as
// it stands after a directory: components of printable ASCII split by
// single '\', none of them rewritten, no '/' and no ':', a final component
// that cannot name a device, and out within kMaxPath characters.  Nothing
// is terminated; false for any other text, out then holding a partial copy.
bool copyPlainComponents(const char* text, char (&out)[kPathBuffer], std::size_t at, PlainRun& run) {
    std::size_t componentStart = at;
    std::size_t lastDot = 0;
    std::size_t n = at;
    for (const char* next = text; *next != '\0'; ++next, ++n) {
        if (n >= kMaxPath) return false;
        char c = kPlainBytes.folded[static_cast<unsigned char>(*next)];
        if (c == '\0') return false;
        if (c == '\\') {
            if (!isPlainComponent(out + componentStart, n - componentStart)) return false;
            componentStart = n + 1;
            lastDot = 0;
        } else if (c == '.') {
            lastDot = n;
        }
        out[n] = c;
    }
    std::size_t finalLength = n - componentStart;
    if (!isPlainComponent(out + componentStart, finalLength) || mayNameDevice(out + componentStart, finalLength))
        return false;
    run = {n, lastDot};
    return true;
}

// Copies the "C:\" that path starts with, upper-cased, into out.
bool copyDriveRoot(const char* path, char (&out)[kPathBuffer]) {
    if (!isAsciiLetter(path[0]) || path[1] != ':' || path[2] != '\\') return false;
    out[0] = upperCased(path[0]);
    out[1] = ':';
    out[2] = '\\';
    return true;
}

// Leaves no identity: out empty.
bool declined(char (&out)[kPathBuffer]) {
    out[0] = '\0';
    return false;
}

// Ends the identity where entryIdentityOf would: at the final component's
// last dot (the component is never "." or ".."), or at the end.
void endIdentity(char (&out)[kPathBuffer], const PlainRun& run) {
    out[run.lastDot != 0 ? run.lastDot : run.end] = '\0';
}

std::uint32_t bucketsFor(std::uint32_t slots) {
    std::uint32_t buckets = 2;
    while (buckets < 2 * slots) buckets *= 2;
    return buckets;
}

}  // namespace

bool entryIdentityOf(const char* absolutePath, char (&out)[kPathBuffer], bool lettersFolded) {
    out[0] = '\0';
    if (isSeparator(absolutePath[0]) && isSeparator(absolutePath[1]) &&
        (absolutePath[2] == '.' || absolutePath[2] == '?') && isSeparator(absolutePath[3]))
        return false;
    // One pass finds the end, the start of the final component (after the
    // drive and the last separator) and its last dot.
    std::size_t driveLength = (absolutePath[0] != '\0' && absolutePath[1] == ':') ? 2 : 0;
    std::size_t finalStart = driveLength;
    std::size_t lastDot = 0;
    bool dotInFinal = false;
    std::size_t n = driveLength;
    for (; absolutePath[n] != '\0'; ++n) {
        if (n >= kMaxPath) return false;
        char c = absolutePath[n];
        if (isSeparator(c)) {
            finalStart = n + 1;
            dotInFinal = false;
        } else if (c == '.') {
            lastDot = n;
            dotInFinal = true;
        }
    }
    // The extension is the final component's text from its last dot.
    std::size_t keep = n;
    if (dotInFinal && !isDotOrDotDot(absolutePath + finalStart, n - finalStart)) keep = lastDot;
    if (keep == 0) return false;

    for (std::size_t i = 0; i < keep; ++i) {
        char c = absolutePath[i];
        if (c == '/') c = '\\';
        if (!lettersFolded && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out[i] = c;
    }
    out[keep] = '\0';
    return true;
}

bool plainEntryIdentityOf(const char* path, char (&out)[kPathBuffer]) {
    PlainRun run;
    if (!copyDriveRoot(path, out) || !copyPlainComponents(path + 3, out, 3, run)) return declined(out);
    endIdentity(out, run);
    return true;
}

bool plainRelativeEntryIdentityOf(const char* currentDirectory, const char* path, char (&out)[kPathBuffer]) {
    if (!copyDriveRoot(currentDirectory, out)) return declined(out);
    // A drive's root is the one current directory that ends in '\'; any
    // other takes one before path.  A directory of 259 characters leaves
    // room for that '\' but none for path, which the copy then declines.
    PlainRun run;
    std::size_t joinAt = 3;
    if (currentDirectory[3] != '\0') {
        if (!copyPlainComponents(currentDirectory + 3, out, 3, run)) return declined(out);
        out[run.end] = '\\';
        joinAt = run.end + 1;
    }
    if (!copyPlainComponents(path, out, joinAt, run)) return declined(out);
    endIdentity(out, run);
    return true;
}

void slotNameOf(const char* key, char (&out)[kSlotKeySize]) {
    std::memset(out, 0, sizeof out);
    for (std::size_t i = 0; i + 1 < sizeof out && key[i] != '\0'; ++i) out[i] = key[i];
}

std::size_t CacheIndex::bytesFor(std::uint32_t slots) {
    if (slots == 0 || slots > kMaxSlots) return 0;
    return static_cast<std::size_t>(bucketsFor(slots)) * sizeof(std::uint32_t) +
           static_cast<std::size_t>(slots) * (sizeof(std::uint32_t) + kPathBuffer);
}

CacheIndex::CacheIndex(void* memory, std::uint32_t slots)
    : slots_(slots),
      mask_(bucketsFor(slots) - 1),
      buckets_(static_cast<std::uint32_t*>(memory)),
      hashes_(buckets_ + bucketCount()),
      identities_(reinterpret_cast<char*>(hashes_ + slots)) {}

std::uint32_t CacheIndex::findBucket(const char* identity, std::uint32_t hash) const {
    // At most half the buckets are taken, so the probe ends at an empty one.
    for (std::uint32_t bucket = hash & mask_;; bucket = (bucket + 1) & mask_) {
        std::uint32_t entry = buckets_[bucket];
        if (entry == 0) return bucket;
        std::uint32_t slot = entry - 1;
        if (hashes_[slot] == hash && std::strcmp(identityOf(slot), identity) == 0) return bucket;
    }
}

void CacheIndex::removeBucket(std::uint32_t bucket) {
    // Shift later members of the probe run back, so that no marker of a
    // removed entry lengthens later probes.
    buckets_[bucket] = 0;
    std::uint32_t hole = bucket;
    for (std::uint32_t next = (hole + 1) & mask_; buckets_[next] != 0; next = (next + 1) & mask_) {
        std::uint32_t home = hashes_[buckets_[next] - 1] & mask_;
        // The entry at next may fill the hole unless its home lies cyclically
        // after the hole, up to next.
        bool homeBetween = hole < next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (homeBetween) continue;
        buckets_[hole] = buckets_[next];
        buckets_[next] = 0;
        hole = next;
    }
}

int CacheIndex::find(const char* identity) const {
    if (identity[0] == '\0') return kNotFound;
    std::uint32_t entry = buckets_[findBucket(identity, hashOf(identity))];
    return entry == 0 ? kNotFound : static_cast<int>(entry - 1);
}

CacheIndex::Claim CacheIndex::claim(const char* identity, CacheCursor& cursor) {
    std::size_t length = std::strlen(identity);
    if (length == 0 || length > kMaxPath || cursor.head >= slots_) return {kNotFound, false};
    std::uint32_t hash = hashOf(identity);
    std::uint32_t bucket = findBucket(identity, hash);
    if (buckets_[bucket] != 0) return {static_cast<int>(buckets_[bucket] - 1), false};

    std::uint32_t slot = cursor.head;
    if (identityOf(slot)[0] != '\0') {
        forget(slot);
        bucket = findBucket(identity, hash);  // the removal may have moved the run
    }
    std::memcpy(identityOf(slot), identity, length + 1);
    hashes_[slot] = hash;
    buckets_[bucket] = slot + 1;

    if (cursor.used < slots_) ++cursor.used;
    cursor.head = cursor.head + 1 < slots_ ? cursor.head + 1 : 0;
    return {static_cast<int>(slot), true};
}

int CacheIndex::remove(const char* identity) {
    if (identity[0] == '\0') return kNotFound;
    std::uint32_t bucket = findBucket(identity, hashOf(identity));
    if (buckets_[bucket] == 0) return kNotFound;
    std::uint32_t slot = buckets_[bucket] - 1;
    removeBucket(bucket);
    identityOf(slot)[0] = '\0';
    return static_cast<int>(slot);
}

void CacheIndex::forget(std::uint32_t slot) {
    if (slot >= slots_ || identityOf(slot)[0] == '\0') return;
    removeBucket(findBucket(identityOf(slot), hashes_[slot]));
    identityOf(slot)[0] = '\0';
}

}  // namespace glim
