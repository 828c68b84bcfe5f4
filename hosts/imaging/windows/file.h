// A picture file opened for reading by any decoder of this thread: pieces
// read at an offset, so the header facts and the decoder can share it.
#ifndef GLIM_HOSTS_FILE_H
#define GLIM_HOSTS_FILE_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "facts.h"
#include "handles.h"

namespace imaging {

class InputFile {
public:
    // Opens path (in the process's ANSI code page) for reading, sharing it
    // with writers as an editor would; problem() says why it cannot be.
    explicit InputFile(const std::string& path);
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& problem() const { return problem_; }
    std::uint64_t size() const { return size_; }
    // The last-write time, in file time units, as the file was opened.
    std::uint64_t written() const { return written_; }

    // Up to count bytes at offset; fewer at the end of the file or on a
    // read that fails.  It moves the file's own pointer: one thread reads
    // an InputFile at a time.
    std::size_t readAt(std::uint64_t offset, void* into, std::size_t count) const;
    ReadAt reader() const;

    // The whole file into bytes, for a decoder that reads from memory.
    // Empty when done, otherwise why not: the file is larger than largest
    // (a "KIND file too large to be read whole") or cannot be read.
    std::string readWhole(std::vector<std::uint8_t>& bytes, std::uint64_t largest, const char* kind) const;

private:
    hosts::KernelHandle handle_;
    std::uint64_t size_ = 0, written_ = 0;
    std::string problem_;
};

}  // namespace imaging

#endif
