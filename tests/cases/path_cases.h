// Pictures' paths, their thumbnail paths and their cache keys.  Shared by
// the native tests of the path routines and the tests of the DLL.
#ifndef GLIM_TEST_PATH_CASES_H
#define GLIM_TEST_PATH_CASES_H

struct PathCase {
    const char* path;
    const char* thumbnail;
    const char* key;
};

static const PathCase kPathCases[] = {
    {"C:\\PICS\\SUN.BMP", "C:\\PICS\\SUN.GLM", "SUN"},
    {"c:\\pics\\Sun.bmp", "c:\\pics\\Sun.GLM", "SUN"},
    {"SUN.BMP", "SUN.GLM", "SUN"},
    {"C:SUN.BMP", "C:SUN.GLM", "SUN"},
    {"C:\\PICS\\SUN", "C:\\PICS\\SUN.GLM", "SUN"},
    {"C:\\PICS\\SUN.GLM", "C:\\PICS\\SUN.GLM", "SUN"},
    {"\\\\SERVER\\SHARE\\SUN.BMP", "\\\\SERVER\\SHARE\\SUN.GLM", "SUN"},
    {"C:\\MY.DIR\\PICTURE", "C:\\MY.DIR\\PICTURE.GLM", "PICTURE"},
    {"C:\\PICS\\SUN.TAR.GZ", "C:\\PICS\\SUN.TAR.GLM", "SUN.TAR"},
    {"C:\\PICS\\SUN.", "C:\\PICS\\SUN.GLM", "SUN"},
    {"C:\\PICS\\", "C:\\PICS\\.GLM", ""},
    {"C:\\PICS\\.BMP", "C:\\PICS\\.GLM", ""},
    {"C:", "C:.GLM", ""},
    {"", ".GLM", ""},
    {"C:\\PICS\\*.BMP", "C:\\PICS\\*.GLM", "*"},
    {"PICS\\SUN.BMP", "PICS\\SUN.GLM", "SUN"},
    {"..\\SUN.BMP", "..\\SUN.GLM", "SUN"},
    {"C:/PICS/SUN.BMP", "C:/PICS/SUN.GLM", "SUN"},
    {"C:\\PICS/sun.bmp", "C:\\PICS/sun.GLM", "SUN"},
    {"C:\\PICS\\PICTURES.JPEG", "C:\\PICS\\PICTURES.GLM", "PICTURES"},
    {"C:\\PICS\\IMG_20260101_1200.JPG", "C:\\PICS\\IMG_20260101_1200.GLM", "IMG_20260101_1200"},
    // Only a to z change case; bytes from 0x80 on are ordinary characters.
    {"C:\\PICS\\\xe9t\xe9.bmp", "C:\\PICS\\\xe9t\xe9.GLM", "\xe9T\xe9"},
    // "." and ".." belong to the directory; only the text after the last dot
    // is an extension.
    {"C:\\PICS\\..", "C:\\PICS\\....GLM", "."},
    {"C:\\PICS\\...", "C:\\PICS\\.....GLM", ".."},
};

#endif
