/*
 * Compares entries for the grid and searches their names, on plain values with no state kept
 * between calls. sortsBefore settles folders against pictures, then the key, and leaves ties to
 * naturalCompare, which also orders the extensions. Type-ahead in findTyped shares the same ASCII
 * case folding, so both treat letters alike.
 */
#include "sorting.h"

#include <cstring>

namespace glimview {

namespace {

// Unsigned, so that bytes of 0x80 and above compare after ASCII instead of as negative values.
unsigned char folded(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The extension without its dot, or empty; what Type sorts by.
std::string extensionOf(const std::string& name) {
    // A dot at the very start does not begin an extension: ".profile" has none, while "a.tar.gz"
    // has "gz".
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

}  // namespace

int naturalCompare(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Values compared by their digits without leading zeros: no
            // number is too long.
            std::size_t endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA])) ++endA;
            while (endB < b.size() && isDigit(b[endB])) ++endB;
            // The last digit is kept even when it is 0, so "000" is compared as "0" and not as an
            // empty run.
            std::size_t startA = i, startB = j;
            while (startA + 1 < endA && a[startA] == '0') ++startA;
            while (startB + 1 < endB && b[startB] == '0') ++startB;
            const std::size_t lengthA = endA - startA, lengthB = endB - startB;
            // Without leading zeros, the longer run is the larger number: 007 against 12 is one
            // digit against two, so 007 comes first.
            if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
            const int digits = a.compare(startA, lengthA, b, startB, lengthB);
            if (digits != 0) return digits;
            i = endA;
            j = endB;
            continue;
        }
        const unsigned char ca = folded(a[i]), cb = folded(b[j]);
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // The name that ran out first comes before the longer one: p2 before p2a.
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    // Equal as read: the bytes decide.
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

const char* sortKeyName(SortKey key) {
    switch (key) {
    case SortKey::Name: return "name";
    case SortKey::Date: return "date";
    case SortKey::Size: return "size";
    case SortKey::Type: return "type";
    }
    return "name";
}

SortKey sortKeyNamed(const std::string& name) {
    // Name is not in the list because it is the fallback for every word not found.
    for (SortKey key : {SortKey::Date, SortKey::Size, SortKey::Type})
        if (name == sortKeyName(key)) return key;
    return SortKey::Name;
}

bool sortsBefore(SortKey key, const SortFields& a, const SortFields& b) {
    if (a.isFolder != b.isFolder) return a.isFolder;
    // Folders skip the key and go by name alone, whichever order is chosen.
    if (!a.isFolder) {
        switch (key) {
        case SortKey::Name: break;
        case SortKey::Date:
            if (a.written != b.written) return a.written > b.written;
            break;
        case SortKey::Size:
            if (a.size != b.size) return a.size > b.size;
            break;
        case SortKey::Type: {
            const int types = naturalCompare(extensionOf(a.name), extensionOf(b.name));
            if (types != 0) return types < 0;
            break;
        }
        }
    }
    // Equal names give false both ways, as a strict ordering for a sort requires.
    return naturalCompare(a.name, b.name) < 0;
}

int findTyped(const std::vector<std::string>& names, int from, const std::string& typed) {
    const int count = static_cast<int>(names.size());
    if (typed.empty() || count == 0) return -1;
    // A start just past the last entry, as when that one is selected and a new word begins, goes
    // round to the first.
    if (from < 0 || from >= count) from = 0;
    for (int step = 0; step < count; ++step) {
        const std::string& name = names[static_cast<std::size_t>((from + step) % count)];
        // A shorter name cannot match, and skipping it keeps name[k] below within the name.
        if (name.size() < typed.size()) continue;
        bool starts = true;
        for (std::size_t k = 0; k < typed.size() && starts; ++k) starts = folded(name[k]) == folded(typed[k]);
        if (starts) return (from + step) % count;
    }
    return -1;
}

}  // namespace glimview
