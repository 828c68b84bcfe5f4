/*
 * Fills thumbnail records, has the library write them to disk, and gives each file its picture's
 * write time. The date is set after the content, since writing would change it, and a file that
 * cannot be dated is reported as a failure although it exists. NewThumbnailFiles first creates the
 * file itself, which tells a new file from one already there, and keeps that handle open while the
 * library writes by path, so that the date can go through it.
 */
#include "library.h"

#include <algorithm>
#include <cstring>

#include "rules.h"
#include "errors.h"
#include "handles.h"
#include "wide.h"

namespace hosts {

namespace {

// The text cut to the field, never inside a UTF-8 character.
void setText(char (&field)[GLIM_TEXTSIZE], const std::string& text) {
    // One byte is kept for the final null. If the first byte left out is a continuation byte, the
    // cut would split a character, so it moves back to that character's lead: with room for 7
    // bytes, "abcdef" and a two-byte letter keep 6.
    std::size_t keep = std::min(text.size(), sizeof field - 1);
    if (keep < text.size())
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), keep);
}

// The low half comes first in FILETIME: 0x100000002 gives low 2, high 1. This is the reverse of
// ticks.
FILETIME fileTime(std::uint64_t ticks) { return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }

// The null times leave the file's creation and access times as they are.
Result<void> setWriteTime(HANDLE file, const FILETIME& written) {
    if (!SetFileTime(file, nullptr, nullptr, &written)) return Failure{errorText(HRESULT_FROM_WIN32(GetLastError()))};
    return {};
}

Result<void> datedOrWhyNot(const Result<void>& dated) {
    if (!dated) return Failure{"written, but it cannot be given its picture's date (" + dated.reason() +
                               "), so it will be made again"};
    return {};
}

}  // namespace

UpdateSession::UpdateSession(HDC dc) {
    std::memset(&update_, 0, sizeof update_);
    GLIMStartUpdate(dc, &update_);
}

THUMBNAIL thumbnailRecord(const std::string& name, const imaging::Rendered& rendered) {
    THUMBNAIL record;
    std::memset(&record, 0, sizeof record);
    setText(record.comments, imaging::thumbnailComments(name, rendered.original.width, rendered.original.height));
    // Copies as many bytes as the record's bitmap has, so the rendered image must hold at least
    // that many.
    std::memcpy(record.bitmap, rendered.image.data(), sizeof record.bitmap);
    return record;
}

Result<void> setWriteTime(const std::string& path, const FILETIME& written) {
    // Asks only for the right to change attributes and shares everything, so other open handles
    // that allow this do not get in the way.
    KernelHandle file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return Failure{errorText(HRESULT_FROM_WIN32(GetLastError()))};
    return setWriteTime(file.get(), written);
}

Result<void> writeThumbnailFile(THUMBNAIL& record, const std::string& path) {
    // Cleared first, so that an error left by an earlier call is not taken for the library's
    // reason.
    SetLastError(ERROR_SUCCESS);
    if (!GLIMWriteThumbnail(&record, path.c_str())) {
        const DWORD error = GetLastError();
        return Failure{"cannot be written: " + (error == ERROR_SUCCESS ? std::string("the library gives no reason")
                                                                        : errorText(HRESULT_FROM_WIN32(error)))};
    }
    return {};
}

Result<void> dateThumbnail(const std::string& path, std::uint64_t pictureWritten) {
    return datedOrWhyNot(setWriteTime(path, fileTime(pictureWritten)));
}

Result<void> writeThumbnail(THUMBNAIL& record, const std::string& path, std::uint64_t pictureWritten) {
    const Result<void> written = writeThumbnailFile(record, path);
    if (!written) return written;
    return dateThumbnail(path, pictureWritten);
}

// Wine's kernel32 exports this function and Windows' does not; there the pointer is null and
// create uses the path as given.
NewThumbnailFiles::NewThumbnailFiles()
    : unixName_(reinterpret_cast<UnixName>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")))) {}

// A new file is dated through the handle that created it: one open of the
// file fewer, for each thumbnail of a folder's first run.
Result<void> NewThumbnailFiles::write(THUMBNAIL& record, const std::string& path, std::uint64_t pictureWritten,
                                      IfThere ifThere) {
    KernelHandle created;
    const Result<void> written = writeInto(record, path, ifThere, created);
    if (!written) return written;
    // No handle means the file was there before and has been overwritten, so it is opened by path
    // to be dated.
    if (!created) return dateThumbnail(path, pictureWritten);
    return datedOrWhyNot(setWriteTime(created.get(), fileTime(pictureWritten)));
}

Result<void> NewThumbnailFiles::writeUndated(THUMBNAIL& record, const std::string& path, IfThere ifThere) {
    KernelHandle created;
    return writeInto(record, path, ifThere, created);
}

// On success, created holds the handle of a new file, or nothing when an existing one was
// overwritten; write relies on this difference.
Result<void> NewThumbnailFiles::writeInto(THUMBNAIL& record, const std::string& path, IfThere ifThere,
                                          KernelHandle& created) {
    const DWORD error = create(path, created);
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
        if (ifThere == IfThere::LeftAlone) return Failure{"appeared since its folder was listed; left alone"};
        return writeThumbnailFile(record, path);
    }
    if (error != ERROR_SUCCESS) return Failure{"cannot be written: " + errorText(HRESULT_FROM_WIN32(error))};
    const Result<void> written = writeThumbnailFile(record, path);
    if (written) return written;
    // The handle is closed before the deletion, since a file goes away only once its last handle
    // is closed. Only an empty file is removed; one that holds bytes stays.
    created.reset();
    WIN32_FILE_ATTRIBUTE_DATA left;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &left) && left.nFileSizeHigh == 0 &&
        left.nFileSizeLow == 0)
        DeleteFileA(path.c_str());
    return written;
}

// CREATE_NEW makes the test for an existing file and the creation one step, so a file that appears
// in between is never overwritten here. Full sharing lets the library open the path while this
// handle is held.
DWORD NewThumbnailFiles::create(const std::string& path, KernelHandle& file) {
    std::wstring created = wide(path);
    const std::size_t separator = path.find_last_of("\\/");
    if (unixName_ && separator != std::string::npos) {
        const std::wstring& folder = unixFolder(path.substr(0, separator));
        if (!folder.empty()) created = folder + L"/" + wide(path.substr(separator + 1));
    }
    file.reset(CreateFileW(created.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file ? ERROR_SUCCESS : GetLastError();
}

// Remembers the last folder only, which suits files written folder by folder. A failed lookup is
// remembered too, as an empty string. The reference returned changes with the next call for
// another folder.
const std::wstring& NewThumbnailFiles::unixFolder(const std::string& folder) {
    if (folder == lastFolder_) return lastUnixFolder_;
    lastFolder_ = folder;
    lastUnixFolder_.clear();
    char* unix = unixName_(wide(folder).c_str());
    if (unix) {
        lastUnixFolder_ = L"\\\\?\\unix" + wide(unix);
        // Wine allocates the name on the process heap and leaves it to the caller to free.
        HeapFree(GetProcessHeap(), 0, unix);
    }
    return lastUnixFolder_;
}

}  // namespace hosts
