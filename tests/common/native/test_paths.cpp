// hosts::joinPath: one separator between a folder and a name, whichever
// the folder ends with.
#include <gtest/gtest.h>

#include "paths.h"

namespace {

TEST(Paths, OneSeparatorBetweenFolderAndName) {
    struct Case {
        const char *folder, *name, *joined;
    } cases[] = {
        {"C:\\PICS", "SUN.JPG", "C:\\PICS\\SUN.JPG"}, {"C:\\", "SUN.JPG", "C:\\SUN.JPG"},
        {"C:/PICS/", "SUN.JPG", "C:/PICS/SUN.JPG"},   {"\\\\server\\share", "a", "\\\\server\\share\\a"},
        {"", "SUN.JPG", "SUN.JPG"},                   {"PICS", "*", "PICS\\*"},
    };
    for (const Case& c : cases) EXPECT_EQ(hosts::joinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

}  // namespace
