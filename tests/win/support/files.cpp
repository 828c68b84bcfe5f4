/*
 * Writes whole files, reads them back and deletes folder trees for tests, passing each UTF-8 path
 * through hosts::wide to the system's wide calls. Writing reports trouble as a test failure, while
 * reading and deleting show it in their results. The vector and THUMBNAIL forms of writeFile hand
 * their bytes to the first one.
 */
#include "files.h"

#include <gtest/gtest.h>

void writeFile(const std::string& path, const void* bytes, std::size_t size) {
    HANDLE file =
        CreateFileW(hosts::wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    if (size) WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
    // Checked after the handle is closed, because a failed ASSERT returns from this function at
    // once; the caller still runs on.
    ASSERT_EQ(written, size) << path;
}

void writeFile(const std::string& path, const std::vector<BYTE>& bytes) { writeFile(path, bytes.data(), bytes.size()); }

void writeFile(const std::string& path, const THUMBNAIL& record) { writeFile(path, &record, sizeof record); }

std::vector<BYTE> readFile(const std::string& path) {
    std::vector<BYTE> bytes;
    HANDLE file = CreateFileW(hosts::wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD got = 0;
    if (!bytes.empty()) ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    // Keeps just the bytes that arrived, so a failed read gives an empty vector.
    bytes.resize(got);
    return bytes;
}

bool fileExists(const std::string& path) { return GetFileAttributesW(hosts::wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool removeTree(const std::string& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(hosts::wide(folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = hosts::utf8(found.cFileName);
            // Following .. would climb out and delete the parent folder's contents.
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(path);
            } else {
                // DeleteFileW refuses a read-only file.
                SetFileAttributesW(hosts::wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(hosts::wide(path).c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(hosts::wide(folder).c_str());
    // A folder that was never there also counts as removed.
    return GetFileAttributesW(hosts::wide(folder).c_str()) == INVALID_FILE_ATTRIBUTES;
}
