// The library as every host uses it: open for the length of the program or
// command, palette sessions around drawing, and thumbnails made from
// rendered pictures and written beside them.
#ifndef GLIM_HOSTS_LIBRARY_H
#define GLIM_HOSTS_LIBRARY_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "decoder.h"
#include "glim32.h"
#include "handles.h"
#include "result.h"

namespace hosts {

// The library, initialised with cacheSlots slots, until the end of the scope.
class Library {
public:
    explicit Library(WORD cacheSlots) { GLIMInitialize(cacheSlots, 0, nullptr); }
    ~Library() { GLIMCloseDown(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// The library's palette selected and realised in dc for a batch of drawing.
class UpdateSession {
public:
    explicit UpdateSession(HDC dc);
    ~UpdateSession() { GLIMEndUpdate(update_.hdc, &update_); }
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;

    // Null when the library realised none.
    HPALETTE palette() const { return update_.hPal; }

private:
    GLIMUPDATE update_;
};

// The record of a rendered picture called name: its image, and as comments
// the name and the picture's size, "NAME, WIDTH x HEIGHT", cut to the field
// between two UTF-8 characters.
THUMBNAIL thumbnailRecord(const std::string& name, const imaging::Rendered& rendered);

// Gives the file at path the last-write time written.  The file stays open
// to others meanwhile, so that a thread that writes or removes it at the
// same time is not refused.
Result<void> setWriteTime(const std::string& path, const FILETIME& written);

// Writes the record through the library at path, not yet dated.
Result<void> writeThumbnailFile(THUMBNAIL& record, const std::string& path);
// Gives a thumbnail file just written its picture's last-write time
// (pictureWritten, in file time units), by which a host sees later whether
// the picture changed.
Result<void> dateThumbnail(const std::string& path, std::uint64_t pictureWritten);
// writeThumbnailFile, then dateThumbnail.
Result<void> writeThumbnail(THUMBNAIL& record, const std::string& path, std::uint64_t pictureWritten);

// Thumbnail files that the folder's listing did not find under any case of
// their names, written as writeThumbnail writes them into an empty file
// created first under exactly its name, so that the system need not look
// for one; the empty file goes again when the library wrote nothing into it.
//
// Under Wine, on a Unix file system that keeps the case of names, every
// name that is not found as it is given is looked for through the whole
// folder under any case; a create is such a lookup, so making the
// thumbnails of a big folder would cost the square of their number.  Wine
// looks a name up as it is only in a path of its \\?\unix\ form, which
// is what the folder's path is turned into there; on Windows the path is
// used as it is.
class NewThumbnailFiles {
public:
    // What becomes of a file of that name that appeared since the folder
    // was listed.
    enum class IfThere { LeftAlone, WrittenOver };

    NewThumbnailFiles();
    Result<void> write(THUMBNAIL& record, const std::string& path, std::uint64_t pictureWritten, IfThere ifThere);
    // The same, not yet dated: the caller gives the file its date
    // (dateThumbnail) once it is written.
    Result<void> writeUndated(THUMBNAIL& record, const std::string& path, IfThere ifThere);

private:
    using UnixName = char*(CDECL*)(LPCWSTR);

    // Writes the record into the empty file created under exactly its
    // name, which stays open in created; or over a file of that name that
    // appeared meanwhile, as ifThere says, created left empty.
    Result<void> writeInto(THUMBNAIL& record, const std::string& path, IfThere ifThere, KernelHandle& created);
    // ERROR_SUCCESS once the empty file is there, open in file, else why
    // not.  Open to others, so that the library can write it meanwhile.
    DWORD create(const std::string& path, KernelHandle& file);
    // The folder as Wine's \\?\unix\ path, or empty when Wine gives none.
    const std::wstring& unixFolder(const std::string& folder);

    UnixName unixName_;
    std::string lastFolder_;
    std::wstring lastUnixFolder_;
};

}  // namespace hosts

#endif
