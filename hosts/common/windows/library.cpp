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
    std::size_t keep = std::min(text.size(), sizeof field - 1);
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

THUMBNAIL thumbnailRecord(const std::string& name, const imaging::Rendered& rendered) {
    THUMBNAIL record;
    std::memset(&record, 0, sizeof record);
    setText(record.comments, imaging::thumbnailComments(name, rendered.original.width, rendered.original.height));
    std::memcpy(record.bitmap, rendered.image.data(), sizeof record.bitmap);
    return record;
}

Result<void> setWriteTime(const std::string& path, const FILETIME& written) {
    KernelHandle file(
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file || !SetFileTime(file.get(), nullptr, nullptr, &written))
        return Failure{errorText(HRESULT_FROM_WIN32(GetLastError()))};
    return {};
}

Result<void> writeThumbnail(THUMBNAIL& record, const std::string& path, std::uint64_t pictureWritten) {
    SetLastError(ERROR_SUCCESS);
    if (!GLIMWriteThumbnail(&record, path.c_str())) {
        const DWORD error = GetLastError();
        return Failure{"cannot be written: " + (error == ERROR_SUCCESS ? std::string("the library gives no reason")
                                                                        : errorText(HRESULT_FROM_WIN32(error)))};
    }
    const FILETIME written{static_cast<DWORD>(pictureWritten), static_cast<DWORD>(pictureWritten >> 32)};
    const Result<void> dated = setWriteTime(path, written);
    if (!dated) return Failure{"written, but it cannot be given its picture's date (" + dated.reason() +
                               "), so it will be made again"};
    return {};
}

NewThumbnailFiles::NewThumbnailFiles()
    : unixName_(reinterpret_cast<UnixName>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")))) {}

Result<void> NewThumbnailFiles::write(THUMBNAIL& record, const std::string& path, std::uint64_t pictureWritten,
                                      IfThere ifThere) {
    const DWORD error = create(path);
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
        if (ifThere == IfThere::LeftAlone) return Failure{"appeared since its folder was listed; left alone"};
        return writeThumbnail(record, path, pictureWritten);
    }
    if (error != ERROR_SUCCESS) return Failure{"cannot be written: " + errorText(HRESULT_FROM_WIN32(error))};
    const Result<void> written = writeThumbnail(record, path, pictureWritten);
    WIN32_FILE_ATTRIBUTE_DATA left;
    if (!written && GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &left) && left.nFileSizeHigh == 0 &&
        left.nFileSizeLow == 0)
        DeleteFileA(path.c_str());
    return written;
}

DWORD NewThumbnailFiles::create(const std::string& path) {
    std::wstring created = wide(path);
    const std::size_t separator = path.find_last_of("\\/");
    if (unixName_ && separator != std::string::npos) {
        const std::wstring& folder = unixFolder(path.substr(0, separator));
        if (!folder.empty()) created = folder + L"/" + wide(path.substr(separator + 1));
    }
    const KernelHandle file(
        CreateFileW(created.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file ? ERROR_SUCCESS : GetLastError();
}

const std::wstring& NewThumbnailFiles::unixFolder(const std::string& folder) {
    if (folder == lastFolder_) return lastUnixFolder_;
    lastFolder_ = folder;
    lastUnixFolder_.clear();
    char* unix = unixName_(wide(folder).c_str());
    if (unix) {
        lastUnixFolder_ = L"\\\\?\\unix" + wide(unix);
        HeapFree(GetProcessHeap(), 0, unix);
    }
    return lastUnixFolder_;
}

}  // namespace hosts
