#include "file.h"

#include <cstdio>

#include "wic.h"

namespace imaging {

std::string describeSystemError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return "no such file";
        case ERROR_PATH_NOT_FOUND: return "no such folder";
        case ERROR_ACCESS_DENIED: return "access denied";
        case ERROR_SHARING_VIOLATION: return "the file is in use";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return "not enough memory";
    }
    char text[48];
    std::snprintf(text, sizeof text, "system error %lu", static_cast<unsigned long>(error));
    return text;
}

InputFile::InputFile(const std::string& path) {
    handle_ = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        problem_ = describeSystemError(GetLastError());
        return;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) {
        problem_ = describeSystemError(GetLastError());
        return;
    }
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

InputFile::~InputFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

std::size_t InputFile::readAt(std::uint64_t offset, void* into, std::size_t count) const {
    if (handle_ == INVALID_HANDLE_VALUE) return 0;
    std::size_t total = 0;
    while (total < count) {
        OVERLAPPED at{};
        const std::uint64_t position = offset + total;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const std::size_t left = count - total;
        const DWORD piece = left > 0x10000000u ? 0x10000000u : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!ReadFile(handle_, static_cast<BYTE*>(into) + total, piece, &got, &at) || got == 0) break;
        total += got;
    }
    return total;
}

ReadAt InputFile::reader() const {
    return [this](std::uint64_t offset, std::uint8_t* into, std::size_t count) { return readAt(offset, into, count); };
}

}  // namespace imaging
