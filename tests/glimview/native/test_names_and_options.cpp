// The browser's folder names, file sizes and command line.
#include <gtest/gtest.h>

#include "names.h"
#include "paths.h"
#include "options.h"

using namespace glimview;

namespace {

// Feeds literal inputs to the functions behind folder names, size texts, the command line and the
// thumbnail cache's size, and compares each answer with a written-out one. Most cases sit in
// tables whose loop prints the failing input. The tests share no state, so they can run in any
// order. A parse reports its mistake as text in the returned Options, and an empty text means the
// line was accepted.
TEST(FolderNames, NormalFormParentAndLastPart) {
    struct Case {
        const char* folder;
        const char* normal;
        // Empty where there is nothing above: a drive's root, or a single name without a drive.
        const char* parent;
        const char* last;
    } cases[] = {
        {"C:\\PICS\\HOLIDAY", "C:\\PICS\\HOLIDAY", "C:\\PICS", "HOLIDAY"},
        {"C:\\PICS\\HOLIDAY\\\\", "C:\\PICS\\HOLIDAY", "C:\\PICS", "HOLIDAY"},
        {"C:/PICS/HOLIDAY/", "C:\\PICS\\HOLIDAY", "C:\\PICS", "HOLIDAY"},
        {"C:\\PICS", "C:\\PICS", "C:\\", "PICS"},
        {"C:\\", "C:\\", "", "C:\\"},
        {"C:", "C:\\", "", "C:\\"},
        {"Z:\\tmp\\Фото", "Z:\\tmp\\Фото", "Z:\\tmp", "Фото"},
        {"PICS", "PICS", "", "PICS"},
    };
    // Each function gets the folder as spelled in the table, not the normal form, so each has to
    // cope with doubled or forward slashes and a bare "C:" by itself.
    for (const Case& c : cases) {
        EXPECT_EQ(normalFolder(c.folder), c.normal) << c.folder;
        EXPECT_EQ(parentFolder(c.folder), c.parent) << c.folder;
        EXPECT_EQ(lastPart(c.folder), c.last) << c.folder;
    }
    // A root already ends in its backslash and must not get a second; an empty folder adds none,
    // so the name stays relative.
    EXPECT_EQ(hosts::joinPath("C:\\", "SUN.JPG"), "C:\\SUN.JPG");
    EXPECT_EQ(hosts::joinPath("C:\\PICS", "SUN.JPG"), "C:\\PICS\\SUN.JPG");
    EXPECT_EQ(hosts::joinPath("", "SUN.JPG"), "SUN.JPG");
}

TEST(FileSizes, InTheirUnit) {
    EXPECT_EQ(sizeText(0), "0 bytes");
    EXPECT_EQ(sizeText(1023), "1023 bytes");
    EXPECT_EQ(sizeText(1024), "1 KB");
    // 205400 bytes are 200.59 KB, which rounds to the nearest whole KB instead of being cut to
    // 200.
    EXPECT_EQ(sizeText(200 * 1024 + 600), "201 KB");
    EXPECT_EQ(sizeText(3 * 1024 * 1024 / 2), "1.5 MB");
}

TEST(CommandLine, OptionsValuesAndMistakes) {
    // --report-state stands between options that take values: it must not swallow --screenshot as
    // its own.
    const Options all = parseOptions({"--slots", "300", "--threads", "4", "--size", "800x600", "--report-state",
                                      "--screenshot", "out.png", "--settings", "D:\\v.ini", "C:\\PICS"});
    EXPECT_EQ(all.problem, "");
    EXPECT_EQ(all.slots, 300);
    EXPECT_EQ(all.threads, 4);
    EXPECT_EQ(all.width, 800);
    EXPECT_EQ(all.height, 600);
    EXPECT_TRUE(all.reportState);
    EXPECT_EQ(all.screenshot, "out.png");
    EXPECT_EQ(all.settings, "D:\\v.ini");
    EXPECT_EQ(all.folder, "C:\\PICS");

    const Options none = parseOptions({});
    EXPECT_EQ(none.folder, "");
    // 0 can stand for "not given" because --slots itself refuses 0.
    EXPECT_EQ(none.slots, 0);
    EXPECT_EQ(none.problem, "");

    struct Case {
        std::vector<std::string> arguments;
        const char* problem;
    } cases[] = {
        {{"--slots"}, "--slots needs a value"},
        {{"--settings"}, "--settings needs a value"},
        {{"--slots", "0"}, "--slots takes 1 to 65535"},
        {{"--slots", "65536"}, "--slots takes 1 to 65535"},
        {{"--slots", "-5"}, "--slots takes 1 to 65535"},
        {{"--threads", "many"}, "--threads takes 1 to 64"},
        {{"--size", "800"}, "--size takes WIDTHxHEIGHT, at least 200x150"},
        {{"--size", "100x100"}, "--size takes WIDTHxHEIGHT, at least 200x150"},
        {{"--colour"}, "unknown option --colour"},
        // The benchmark's option is glimview-bench's alone.
        {{"--benchmark", "50"}, "unknown option --benchmark"},
        {{"A", "B"}, "one folder only: B"},
        {{"--slots", "x", "--colour"}, "--slots takes 1 to 65535"},   // the first mistake is the one told
    };
    for (const Case& c : cases) EXPECT_EQ(parseOptions(c.arguments).problem, c.problem) << c.arguments[0];
    // A bad size leaves the default size, not half of one.
    EXPECT_EQ(parseOptions({"--size", "900x10"}).width, 0);
}

TEST(CommandLine, CacheSlotsFitTheScreenThreeTimesOver) {
    // 1024 x 768: 7 columns, 5 rows and the one cut at the bottom.
    EXPECT_EQ(slotsForScreen(1024, 768), 3 * 7 * 6);
    EXPECT_EQ(slotsForScreen(3840, 2160), 3 * 29 * 16);
    EXPECT_EQ(slotsForScreen(320, 200), 64);   // never fewer than a small folder needs
    // The same ceiling as --slots has, so a huge screen cannot ask for more than the option could.
    EXPECT_LE(slotsForScreen(100000, 100000), 65535);
}

}  // namespace
