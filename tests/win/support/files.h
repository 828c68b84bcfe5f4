// Files that the test hosts lay out for the library and read back.  Paths
// are UTF-8 whatever the program's code page: every call goes through the
// system's UTF-16 one (by the hosts' hosts::wide, wide.h), so names in any
// script reach the disk as they are.
#ifndef GLIM_TEST_FILES_H
#define GLIM_TEST_FILES_H

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "glim32.h"
#include "wide.h"

// Replaces path with size bytes; a test failure when it cannot.
void writeFile(const std::string& path, const void* bytes, std::size_t size);
void writeFile(const std::string& path, const std::vector<BYTE>& bytes);
void writeFile(const std::string& path, const THUMBNAIL& record);

// All of path's bytes; none when it cannot be read.
std::vector<BYTE> readFile(const std::string& path);

bool fileExists(const std::string& path);

// Removes every file and folder below folder, read-only ones too, and folder
// itself; true when nothing of it is left.
bool removeTree(const std::string& folder);

#endif
