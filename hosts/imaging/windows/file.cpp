/*
 * Reads a picture file through one Win32 handle held for the object's life. The constructor
 * records size and last-write time, or leaves a message in problem_; reader and readWhole both go
 * through readAt. A failed read shows there only as a smaller count, which the caller must compare
 * with what it asked for.
 */
#include "file.h"

#include "errors.h"
#include "wide.h"

namespace imaging {

InputFile::InputFile(const std::string& path) {
    handle_.reset(CreateFileW(hosts::wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle_) {
        problem_ = hosts::errorText(HRESULT_FROM_WIN32(GetLastError()));
        return;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_.get(), &size)) {
        problem_ = hosts::errorText(HRESULT_FROM_WIN32(GetLastError()));
        return;
    }
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    FILETIME written;
    // A time that cannot be had is no problem: written_ stays 0.
    if (GetFileTime(handle_.get(), nullptr, nullptr, &written))
        written_ = static_cast<std::uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime;
}

std::size_t InputFile::readAt(std::uint64_t offset, void* into, std::size_t count) const {
    if (!handle_) return 0;
    // The file pointer is moved and the read made without an OVERLAPPED:
    // under Wine a read given one also posts its completion through the
    // server, a round trip for every piece of every picture.
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle_.get(), at, nullptr, FILE_BEGIN)) return 0;
    std::size_t total = 0;
    while (total < count) {
        const std::size_t left = count - total;
        // ReadFile counts in a DWORD, so long reads go in pieces of at most 256 MiB: 600 MiB is
        // read as 256, 256 and 88.
        const DWORD piece = left > 0x10000000u ? 0x10000000u : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!ReadFile(handle_.get(), static_cast<BYTE*>(into) + total, piece, &got, nullptr) || got == 0) break;
        total += got;
    }
    return total;
}

ReadAt InputFile::reader() const {
    // The function keeps the this pointer, so it must not outlive the InputFile.
    return [this](std::uint64_t offset, std::uint8_t* into, std::size_t count) { return readAt(offset, into, count); };
}

std::string InputFile::readWhole(std::vector<std::uint8_t>& bytes, std::uint64_t largest, const char* kind) const {
    if (size_ > largest) return std::string("a ") + kind + " file too large to be read whole";
    bytes.resize(static_cast<std::size_t>(size_));
    // size_ dates from the opening; a file shortened since then reads short and is refused.
    if (readAt(0, bytes.data(), bytes.size()) != bytes.size()) return "the file cannot be read";
    return std::string();
}

}  // namespace imaging
