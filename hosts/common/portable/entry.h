// A file or folder as a folder's listing gives it.  Portable: its
// attributes are the bits that Windows gives, kept as a number, so that
// what decides on them (which folders a walk enters) is tested natively.
#ifndef GLIM_HOSTS_ENTRY_H
#define GLIM_HOSTS_ENTRY_H

#include <cstdint>
#include <string>

namespace hosts {

// The file attribute bits of Windows that the hosts look at.
namespace attribute {
constexpr std::uint32_t kHidden = 0x2;
constexpr std::uint32_t kSystem = 0x4;
constexpr std::uint32_t kFolder = 0x10;
constexpr std::uint32_t kEncrypted = 0x4000;
}  // namespace attribute

struct Entry {
    std::string name, path;
    std::uint32_t attributes = 0;
    std::uint64_t written = 0, size = 0;
    bool folder() const { return (attributes & attribute::kFolder) != 0; }
    bool encrypted() const { return (attributes & attribute::kEncrypted) != 0; }
};

}  // namespace hosts

#endif
