/*
 * Builds a thumbnail record from a rendered picture and has the GLIM library write it, then gives
 * the written file the picture's own date. A failure of either step comes back as text, and an
 * empty string means both succeeded.
 */
#include "library.h"

#include <algorithm>
#include <cstring>

#include "rules.h"
#include "errors.h"
#include "handles.h"

namespace imaging {

namespace {

// The text cut to the field, never inside a UTF-8 character.
void setText(char (&field)[GLIM_TEXTSIZE], const std::string& text) {
    // One byte is left for the terminating zero.
    std::size_t keep = std::min(text.size(), sizeof field - 1);
    // text[keep] is the first byte dropped. If the cut falls after two bytes of a three-byte
    // character, keep steps back two and the character goes whole.
    if (keep < text.size())
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), keep);
}

}  // namespace

UpdateSession::UpdateSession(HDC dc) {
    std::memset(&update_, 0, sizeof update_);
    GLIMStartUpdate(dc, &update_);
}

THUMBNAIL thumbnailRecord(const std::string& name, const Rendered& rendered) {
    THUMBNAIL record;
    std::memset(&record, 0, sizeof record);
    setText(record.comments, thumbnailComments(name, rendered.original.width, rendered.original.height));
    std::memcpy(record.bitmap, rendered.image.data(), sizeof record.bitmap);
    return record;
}

std::string writeThumbnail(THUMBNAIL& record, const std::string& path, std::uint64_t pictureWritten) {
    // Cleared so that an older error is not reported as the library's reason.
    SetLastError(ERROR_SUCCESS);
    if (!GLIMWriteThumbnail(&record, path.c_str())) {
        const DWORD error = GetLastError();
        return "cannot be written: " + (error == ERROR_SUCCESS ? std::string("the library gives no reason")
                                                                : hosts::errorText(HRESULT_FROM_WIN32(error)));
    }
    // The low 32 bits go first, then the high ones.
    const FILETIME written{static_cast<DWORD>(pictureWritten), static_cast<DWORD>(pictureWritten >> 32)};
    hosts::KernelHandle file(
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    const bool dated = file && SetFileTime(file.get(), nullptr, nullptr, &written);
    // Read before building the message can change it.
    const DWORD error = GetLastError();
    if (!dated)
        return "written, but it cannot be given its picture's date (" + hosts::errorText(HRESULT_FROM_WIN32(error)) +
               "), so it will be made again";
    return std::string();
}

}  // namespace imaging
