// glim make: a thumbnail file beside each picture of a folder, its pixels, its
// comments and its date; what is left alone, and what is skipped and why.
#include "glim_command.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dng.h"
#include "handles.h"
#include "wide.h"

using namespace glimcommand;
using namespace imaging;

namespace {

using GlimMake = GlimCommand;

const char kBackgrounds[] = "Z:\\usr\\share\\backgrounds\\mate\\nature";

TEST_F(GlimMake, SolidPaletteColoursComeOutExactly) {
    const int entries[] = {0, 3, 28, 32, 73, 146, 224, 255, 37, 201};
    for (int index : entries) solidPicture("solid" + std::to_string(index) + ".bmp", 200, 100, index);
    solidPicture("solid99.png", 150, 150, 99);
    GlimRun run = runGlim("make " + folder_);
    ASSERT_EQ(run.status, 0u) << run.output;
    for (int index : entries)
        expectSquare(record("solid" + std::to_string(index) + ".GLM"), {0, 24, 96, 48}, index,
                     ("entry " + std::to_string(index)).c_str());
    expectSquare(record("solid99.GLM"), {0, 0, 96, 96}, 99, "entry 99 from PNG");
}

TEST_F(GlimMake, WrittenRecordIsCurrentWithThePictureNamedInItsComments) {
    solidPicture("tile.bmp", 120, 90, 146);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    std::vector<std::uint8_t> r = record("tile.GLM");
    ASSERT_EQ(r.size(), 9480u);
    EXPECT_EQ(std::string(r.begin(), r.begin() + 4), "GLIM");
    EXPECT_EQ(r[4], 0x01);
    EXPECT_EQ(r[5], 0x01);
    EXPECT_STREQ(reinterpret_cast<const char*>(&r[6]), "tile.bmp, 120 x 90");
    EXPECT_EQ(r[135], 0);
}

// A smooth gradient: every 8 x 8 block of the dithered thumbnail averages
// within 8 levels of the picture's own average there, on every channel.
TEST_F(GlimMake, GradientComesOutWithinEightLevelsPerBlock) {
    const int side = 192;
    auto gradient = [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x * 255 / 191), static_cast<std::uint8_t>(y * 255 / 191),
                   static_cast<std::uint8_t>((x + y) * 255 / 382)};
    };
    writePng(in("gradient.png"), side, side, gradient);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    std::vector<std::uint8_t> r = record("gradient.GLM");
    ASSERT_EQ(r.size(), 9480u);
    double worst = 0;
    for (int by = 0; by < kSide; by += 8)
        for (int bx = 0; bx < kSide; bx += 8) {
            double got[3] = {0, 0, 0}, want[3] = {0, 0, 0};
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    Rgb c = entryColour(palette_, recordPixel(r, x, y));
                    got[0] += c.red, got[1] += c.green, got[2] += c.blue;
                    for (int sy = 2 * y; sy < 2 * y + 2; ++sy)
                        for (int sx = 2 * x; sx < 2 * x + 2; ++sx) {
                            Rgb s = gradient(sx, sy);
                            want[0] += s.red / 4.0, want[1] += s.green / 4.0, want[2] += s.blue / 4.0;
                        }
                }
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(got[c] - want[c]) / 64);
        }
    EXPECT_LE(worst, 8.0) << "largest block error, levels";
}

TEST_F(GlimMake, WideAndTallPicturesAreFittedAndCentred) {
    struct Case {
        const char* name;
        int width, height, index;
        Placement where;
    } cases[] = {
        {"wide.bmp", 300, 100, 224, {0, 32, 96, 32}},  {"tall.png", 100, 300, 28, {32, 0, 32, 96}},
        {"band.bmp", 960, 30, 3, {0, 46, 96, 3}},      {"small.bmp", 50, 30, 255, {23, 33, 50, 30}},
        {"square.png", 97, 97, 73, {0, 0, 96, 96}},
    };
    for (const Case& c : cases) solidPicture(c.name, c.width, c.height, c.index);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    for (const Case& c : cases) {
        std::string thumbnail = std::string(c.name).substr(0, std::strlen(c.name) - 4) + ".GLM";
        expectSquare(record(thumbnail), c.where, c.index, c.name);
    }
}

// A thumbnail carries its picture's last-write time.  A picture dated any
// other way since, later or earlier (an older copy put in its place), gets
// a new thumbnail; one dated the same is left alone unless forced.
TEST_F(GlimMake, ThumbnailsAreRemadeWhenThePictureIsDatedOtherwiseOrForced) {
    solidPicture("a.bmp", 100, 100, 16);
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    EXPECT_EQ(writeTime(in("a.GLM")), writeTime(in("a.bmp")));
    const std::uint64_t made = writeTime(in("a.bmp"));
    GlimRun again = runGlim("make " + folder_);
    EXPECT_EQ(again.status, 0u);
    EXPECT_NE(again.output.find("made 0 thumbnails (0 decoded at reduced scale), 1 up to date"),
              std::string::npos)
        << again.output;

    struct Case {
        const char* what;
        std::int64_t pictureDate;   // ticks from the first picture's
        bool force;
        int colour;
    } cases[] = {
        {"a newer picture", static_cast<std::int64_t>(kTicksPerDay), false, 28},
        {"an older copy put in its place", -3 * static_cast<std::int64_t>(kTicksPerDay), false, 224},
        {"an older copy still", -4 * static_cast<std::int64_t>(kTicksPerDay), false, 3},
        {"forced, dated the same", -4 * static_cast<std::int64_t>(kTicksPerDay), true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        solidPicture("a.bmp", 100, 100, c.colour);
        const std::uint64_t date = made + static_cast<std::uint64_t>(c.pictureDate);
        setWriteTime(in("a.bmp"), date);
        GlimRun run = runGlim(std::string("make ") + (c.force ? "--force " : "") + folder_);
        EXPECT_EQ(run.status, 0u) << run.output;
        EXPECT_NE(run.output.find("made 1 thumbnail ("), std::string::npos) << run.output;
        EXPECT_EQ(writeTime(in("a.GLM")), date);
        expectSquare(record("a.GLM"), {0, 0, 96, 96}, c.colour, c.what);
    }
}

TEST_F(GlimMake, UndecodablePictureIsNamedWithItsReasonAndSkipped) {
    writeText(in("broken.jpg"), "this is no JPEG at all");
    writeText(in("empty.png"), "");
    solidPicture("good.bmp", 100, 100, 224);
    GlimRun run = runGlim("make " + folder_);
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find("broken.jpg: skipped, cannot be decoded: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("empty.png: skipped, the file is empty"), std::string::npos) << run.output;
    EXPECT_FALSE(fileExists(in("broken.GLM")));
    EXPECT_FALSE(fileExists(in("empty.GLM")));
    expectSquare(record("good.GLM"), {0, 0, 96, 96}, 224, "the good picture");
}

TEST_F(GlimMake, MakeCreatesNothingButThumbnailsAndChangesNoPicture) {
    solidPicture("one.bmp", 130, 70, 100);
    solidPicture("two.png", 70, 130, 200);
    writeText(in("notes.txt"), "not a picture");
    writeText(in("broken.gif"), "GIF89a but nothing after");
    ASSERT_TRUE(CreateDirectoryA(in("sub").c_str(), nullptr));
    solidPicture("sub\\inner.bmp", 50, 50, 3);
    const auto before = snapshot(folder_);
    runGlim("make " + folder_);
    const auto after = snapshot(folder_);
    for (const auto& file : before) {
        auto now = after.find(file.first);
        ASSERT_NE(now, after.end()) << file.first << " is gone";
        EXPECT_TRUE(now->second == file.second) << file.first << " was changed";
    }
    std::vector<std::string> added;
    for (const auto& file : after)
        if (!before.count(file.first)) added.push_back(file.first);
    EXPECT_EQ(added, (std::vector<std::string>{"one.GLM", "two.GLM"}));
    EXPECT_FALSE(fileExists(in("sub\\inner.GLM"))) << "subfolders are not entered";
}

TEST_F(GlimMake, GlmFileThatIsNoThumbnailIsNeverWrittenOver) {
    solidPicture("X.bmp", 100, 100, 28);
    writeText(in("X.GLM"), "a file of the user's that only has the name");
    solidPicture("Y.bmp", 100, 100, 28);
    // A picture that carries the thumbnail extension itself.
    solidPicture("Y.GLM", 100, 100, 224);
    const auto xBefore = record("X.GLM"), yBefore = record("Y.GLM");
    GlimRun run = runGlim("make --force " + folder_);
    EXPECT_EQ(run.status, 2u) << run.output;
    EXPECT_NE(run.output.find("X.GLM is not a thumbnail file"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Y.GLM is not a thumbnail file"), std::string::npos) << run.output;
    EXPECT_TRUE(record("X.GLM") == xBefore);
    EXPECT_TRUE(record("Y.GLM") == yBefore);
}

// Another program makes files named as the pictures' thumbnails while glim
// writes them, after the folder was listed: each name is the file of
// whoever made it first, and glim never writes into one it did not make.
TEST_F(GlimMake, AGlmFileThatAppearsAfterTheListingIsNeverWrittenOver) {
    constexpr int kPictures = 200;
    auto named = [](int i, const char* extension) { return "p" + std::to_string(1000 + i) + extension; };
    for (int i = 0; i < kPictures; ++i) solidPicture(named(i, ".bmp"), 40, 40, 28);
    const std::string theirs = "a file of another program's that only has the name";
    int appeared = 0;
    for (int round = 0; round < 5 && appeared == 0; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int i = 0; i < kPictures; ++i) DeleteFileA(in(named(i, ".GLM")).c_str());
        std::vector<char> theyMade(kPictures, 0);
        std::atomic<bool> done{false};
        // Once glim has written a thumbnail the folder is listed; from the
        // last picture back, to meet glim's writes.
        std::thread other([&] {
            while (!done && !fileExists(in(named(0, ".GLM")))) std::this_thread::yield();
            for (int i = kPictures - 1; i >= 0 && !done; --i) {
                const hosts::KernelHandle file(CreateFileA(in(named(i, ".GLM")).c_str(), GENERIC_WRITE, 0, nullptr,
                                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
                DWORD wrote = 0;
                if (file && WriteFile(file.get(), theirs.data(), static_cast<DWORD>(theirs.size()), &wrote, nullptr))
                    theyMade[i] = 1;
            }
        });
        const GlimRun run = runGlim("make " + folder_);
        done = true;
        other.join();
        for (int i = 0; i < kPictures; ++i) {
            const std::string thumbnail = named(i, ".GLM");
            const bool leftAlone =
                run.output.find(thumbnail + ": appeared since its folder was listed; left alone") != std::string::npos;
            const std::vector<std::uint8_t> bytes = record(thumbnail);
            if (theyMade[i]) {
                EXPECT_TRUE(leftAlone) << thumbnail << "\n" << run.output;
                EXPECT_EQ(std::string(bytes.begin(), bytes.end()), theirs) << thumbnail << " was written over";
                ++appeared;
            } else {
                EXPECT_FALSE(leftAlone) << thumbnail;
                EXPECT_EQ(bytes.size(), 9480u) << thumbnail << " is not glim's thumbnail";
            }
        }
        EXPECT_EQ(run.status, appeared ? 1u : 0u) << run.output;
    }
    EXPECT_GT(appeared, 0) << "in no round did the other program make a file before glim did";
}

TEST_F(GlimMake, PicturesSharingOneThumbnailFileGiveItToTheFirstByName) {
    solidPicture("SUN.BMP", 100, 100, 224);
    solidPicture("SUN.PNG", 100, 100, 3);
    GlimRun run = runGlim("make " + folder_);
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find("SUN.PNG: skipped, shares its thumbnail file"), std::string::npos) << run.output;
    expectSquare(record("SUN.GLM"), {0, 0, 96, 96}, 224, "SUN.BMP's thumbnail");
}

// A camera writes IMG_0001.CR2 beside IMG_0001.JPG, which share one
// thumbnail file: one photograph, whose JPEG makes the thumbnail, with no
// clash reported by make or the sheet, on every run.  A raw file beside a
// picture of another format still clashes.
TEST_F(GlimMake, ACameraRawFileBesideItsJpegIsOnePhotographWhoseJpegMakesTheThumbnail) {
    writeText(in("IMG_0001.CR2"), "the camera's raw data");
    solidPicture("IMG_0001.JPG", 100, 100, 224);
    writeText(in("IMG_0002.dng"), "the camera's raw data");
    solidPicture("img_0002.jpeg", 100, 100, 3);
    for (int run = 0; run < 2; ++run) {
        GlimRun made = runGlim("make " + folder_);
        EXPECT_EQ(made.status, 0u) << made.output;
        EXPECT_EQ(made.output.find("shares"), std::string::npos) << made.output;
        EXPECT_NE(made.output.find(run == 0 ? "made 2 thumbnails" : "made 0 thumbnails"), std::string::npos)
            << made.output;
        expectSquare(record("IMG_0001.GLM"), {0, 0, 96, 96}, 224, "IMG_0001.JPG's thumbnail");
        expectSquare(record("IMG_0002.GLM"), {0, 0, 96, 96}, 3, "img_0002.jpeg's thumbnail");
    }
    GlimRun sheet = runGlim("sheet " + folder_ + " -o " + output());
    EXPECT_EQ(sheet.status, 0u) << sheet.output;
    EXPECT_EQ(sheet.output.find("shares"), std::string::npos) << sheet.output;

    solidPicture("IMG_0003.PNG", 100, 100, 3);
    writeText(in("IMG_0003.NEF"), "the camera's raw data");
    GlimRun clash = runGlim("make " + folder_);
    EXPECT_EQ(clash.status, 1u) << clash.output;
    EXPECT_NE(clash.output.find("IMG_0003.NEF: skipped, shares its thumbnail file"), std::string::npos) << clash.output;
}

// The pictures phones and cameras write, each decoded by the decoder built
// in for it, in one folder: every one gets a thumbnail of its own picture,
// upright, in its colours (the quarters of glim_format_pictures: red, blue
// over green, yellow, 320 x 240 or 1600 x 1200, fitted as 96 x 72); and a
// DNG beside its camera's JPEG is one photograph, whose JPEG (the quarters
// mirrored) makes the thumbnail, with no clash.
TEST_F(GlimMake, ThePicturesOfPhonesAndCamerasGetThumbnailsOfTheirOwnPictures) {
    const Rgb red{220, 30, 30}, blue{30, 50, 220}, green{30, 180, 60}, yellow{240, 220, 40};
    const struct {
        const char* made;    // in formats/, as the encoders made it
        const char* name;    // in the folder
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    } pictures[] = {
        {"phone.heic", "IMG_1001.HEIC", red, blue, green, yellow},
        {"photo.avif", "photo.avif", red, blue, green, yellow},
        {"picture.jxl", "picture.jxl", red, blue, green, yellow},
        {"animation.webp", "animation.webp", red, blue, green, yellow},
        {"beside-raw.jpg", "IMG_0001.JPG", blue, red, yellow, green},
    };
    for (const auto& p : pictures)
        ASSERT_TRUE(CopyFileA((std::string("formats\\") + p.made).c_str(), in(p.name).c_str(), FALSE)) << p.made;
    // The DNG of the quarters, with its JPEG preview of half the sensor's
    // size; the sensor's data a plain grey, which no thumbnail here shows.
    const imaging::Size sensor{640, 480};
    dng::Contents raw;
    raw.sensor = sensor;
    raw.photosites = dng::photositesOf(sensor, [](int, int) { return Rgb{128, 128, 128}; });
    raw.previewJpeg = readFile("formats\\preview.jpg");
    ASSERT_FALSE(raw.previewJpeg.empty());
    writeFile(in("IMG_0002.DNG"), dng::file(raw));
    writeFile(in("IMG_0001.DNG"), dng::file(raw));

    GlimRun run = runGlim("make " + folder_);
    EXPECT_EQ(run.status, 0u) << run.output;
    EXPECT_EQ(run.output.find("shares"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("made 6 thumbnails"), std::string::npos) << run.output;

    // Each quarter's middle, away from its edges and the dithering's spread.
    auto quarterAverage = [this](const std::vector<std::uint8_t>& r, int left, int top) {
        double sum[3] = {0, 0, 0};
        for (int y = top + 8; y < top + 28; ++y)
            for (int x = left + 8; x < left + 40; ++x) {
                const Rgb c = entryColour(palette_, recordPixel(r, x, y));
                sum[0] += c.red, sum[1] += c.green, sum[2] += c.blue;
            }
        return Rgb{static_cast<std::uint8_t>(sum[0] / 640 + 0.5), static_cast<std::uint8_t>(sum[1] / 640 + 0.5),
                   static_cast<std::uint8_t>(sum[2] / 640 + 0.5)};
    };
    auto expectThumbnail = [&](const std::string& record, Rgb topLeft, Rgb topRight, Rgb bottomLeft,
                               Rgb bottomRight) {
        const std::vector<std::uint8_t> r = readFile(in(record));
        ASSERT_EQ(r.size(), 9480u) << record;
        int background = 0;
        for (int y = 0; y < kSide; ++y)
            if (y < 12 || y >= 84)
                for (int x = 0; x < kSide; ++x) background += recordPixel(r, x, y) == kBackgroundIndex;
        EXPECT_EQ(background, kSide * 24) << record << ": the rows above and below the picture";
        const struct {
            int left, top;
            Rgb want;
            const char* quarter;
        } quarters[] = {{0, 12, topLeft, "top left"}, {48, 12, topRight, "top right"},
                        {0, 48, bottomLeft, "bottom left"}, {48, 48, bottomRight, "bottom right"}};
        for (const auto& q : quarters) {
            const Rgb got = quarterAverage(r, q.left, q.top);
            EXPECT_NEAR(got.red, q.want.red, 20) << record << " " << q.quarter;
            EXPECT_NEAR(got.green, q.want.green, 20) << record << " " << q.quarter;
            EXPECT_NEAR(got.blue, q.want.blue, 20) << record << " " << q.quarter;
        }
    };
    for (const auto& p : pictures) {
        const std::string name = p.name;
        expectThumbnail(name.substr(0, name.rfind('.')) + ".GLM", p.topLeft, p.topRight, p.bottomLeft,
                        p.bottomRight);
    }
    expectThumbnail("IMG_0002.GLM", red, blue, green, yellow);

    GlimRun again = runGlim("make " + folder_);
    EXPECT_EQ(again.status, 0u) << again.output;
    EXPECT_EQ(again.output.find("shares"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("made 0 thumbnails"), std::string::npos) << again.output;
}

// libheif.dll and libraw.dll are loaded at the first picture that needs
// them, not as glim starts: a glim.exe without them beside it starts, skips
// the HEIC and raw pictures naming the DLL it lacks, and makes the rest.
TEST_F(GlimMake, WithoutTheHeifAndRawDllsTheirPicturesAreSkippedAndTheRestMade) {
    const std::string programs = in("programs");
    ASSERT_TRUE(CreateDirectoryA(programs.c_str(), nullptr));
    for (const char* file : {"glim.exe", "glim32.dll"})
        ASSERT_TRUE(CopyFileA((programsFolder() + "\\" + file).c_str(), (programs + "\\" + file).c_str(), FALSE))
            << file;
    ASSERT_TRUE(CopyFileA("formats\\phone.heic", in("IMG_1001.HEIC").c_str(), FALSE));
    dng::Contents raw;
    raw.sensor = {64, 48};
    raw.photosites = dng::photositesOf(raw.sensor, [](int, int) { return Rgb{128, 128, 128}; });
    writeFile(in("IMG_0002.DNG"), dng::file(raw));
    solidPicture("plain.bmp", 64, 48, 73);

    const GlimRun run = runGlimFrom(programs, "make " + folder_);
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find("IMG_1001.HEIC: skipped, cannot be decoded: libheif.dll, which decodes HEIF and AVIF "
                              "pictures, cannot be loaded: "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("IMG_0002.DNG: skipped, cannot be decoded: libraw.dll, which decodes camera raw files, "
                              "cannot be loaded: "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("made 1 thumbnail ("), std::string::npos) << run.output;
    EXPECT_EQ(readFile(in("plain.GLM")).size(), 9480u);
    EXPECT_EQ(GetFileAttributesA(in("IMG_1001.GLM").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA(in("IMG_0002.GLM").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Making thumbnails of pictures that the bundled decoders read takes no
// window, drawing or COM library: each would add its own start-up, a large
// part of a short run, to every run.
TEST_F(GlimMake, LoadsNoWindowDrawingOrComLibraryForPicturesOfTheBundledDecoders) {
    ASSERT_TRUE(CopyFileA("formats\\preview.jpg", in("photo.jpg").c_str(), FALSE));
    solidPicture("drawing.png", 120, 90, 146);
    std::vector<std::string> libraries;
    const GlimRun run = runGlimListingLibraries("make " + folder_, libraries);
    EXPECT_EQ(run.status, 0u) << run.output;
    EXPECT_NE(run.output.find("made 2 thumbnails ("), std::string::npos) << run.output;
    EXPECT_EQ(readFile(in("photo.GLM")).size(), 9480u);
    EXPECT_EQ(readFile(in("drawing.GLM")).size(), 9480u);
    ASSERT_NE(std::find_if(libraries.begin(), libraries.end(),
                           [](const std::string& name) { return lstrcmpiA(name.c_str(), "glim32.dll") == 0; }),
              libraries.end())
        << "the debugger was told of no DLL";
    for (const std::string& library : libraries)
        for (const char* unwanted : {"user32.dll", "gdi32.dll", "ole32.dll", "combase.dll", "windowscodecs.dll"})
            EXPECT_NE(lstrcmpiA(library.c_str(), unwanted), 0) << library;
}

// Which files are pictures comes from the codecs installed: a file of each
// extension that a decoder lists goes to the decoders (which find no
// picture in it), and none is said to have no decoder.
TEST_F(GlimMake, EveryExtensionThatAnInstalledCodecListsIsTaken) {
    const std::vector<std::string> extensions = enumeratedDecoderExtensions();
    ASSERT_FALSE(extensions.empty()) << "the imaging component lists no decoder";
    std::vector<std::string> names;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        names.push_back("file" + std::to_string(i) + extensions[i]);
        writeText(in(names.back()), "no picture inside");
    }
    GlimRun run = runGlim("make " + folder_);
    EXPECT_EQ(run.status, 2u) << "none of them is a picture\n" << run.output;
    for (const std::string& name : names)
        EXPECT_NE(run.output.find(fullPathOf(in(name)) + ": skipped, cannot be decoded: "), std::string::npos)
            << name << "\n" << run.output;
    EXPECT_EQ(run.output.find("no decoder"), std::string::npos) << run.output;
}

TEST_F(GlimMake, PhotographsOfTheDesktopBackgrounds) {
    if (!fileExists(kBackgrounds))
        GTEST_SKIP() << "mate-backgrounds is not installed (apt-get install mate-backgrounds); "
                        "these photographs are its nature folder";
    const char* photographs[] = {"Aqua.jpg", "Dune.jpg", "LadyBird.jpg"};
    for (const char* name : photographs)
        ASSERT_TRUE(CopyFileA((std::string(kBackgrounds) + "\\" + name).c_str(), in(name).c_str(), FALSE)) << name;
    GlimRun run = runGlim("make " + folder_);
    ASSERT_EQ(run.status, 0u) << run.output;
    for (const char* name : photographs) {
        const Picture photo = decodePicture(in(name));
        ASSERT_GT(photo.width, 0) << name;
        const Placement where = placeInSquare(fitInside(photo.width, photo.height, kSide), kSide);
        const std::vector<std::uint8_t> r = record(std::string(name).substr(0, std::strlen(name) - 4) + ".GLM");
        ASSERT_EQ(r.size(), 9480u) << name;
        EXPECT_EQ(std::string(r.begin(), r.begin() + 4), "GLIM");
        // The background shows exactly where the photograph does not reach;
        // within it, the average colour is the photograph's.
        double got[3] = {0, 0, 0}, want[3] = {0, 0, 0};
        int background = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool within = y >= where.top && y < where.top + where.height;
                if (!within) {
                    background += recordPixel(r, x, y) == kBackgroundIndex;
                    continue;
                }
                Rgb c = entryColour(palette_, recordPixel(r, x, y));
                got[0] += c.red, got[1] += c.green, got[2] += c.blue;
            }
        EXPECT_EQ(background, kSide * (kSide - where.height)) << name;
        for (const Rgb& p : photo.pixels) want[0] += p.red, want[1] += p.green, want[2] += p.blue;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c] / (where.width * where.height), want[c] / photo.pixels.size(), 4.0) << name << " channel " << c;
    }
    GlimRun sheet = runGlim("sheet " + folder_ + " -o " + output());
    ASSERT_EQ(sheet.status, 0u) << sheet.output;
    Picture contact = decodePicture(output());
    EXPECT_EQ(contact.width, sheetGeometry(3).width);
    expectCellImage(contact, 1, 3, record("Dune.GLM"), palette_, "Dune");
}

// Without --recursive, make does the folder named and says what is below
// it; with it, every folder below, in one run with one summary.
TEST_F(GlimMake, RecursiveMakeTakesEveryFolderBelow) {
    for (const char* f : {"a", "b", "b\\c"}) ASSERT_TRUE(CreateDirectoryA(in(f).c_str(), nullptr)) << f;
    solidPicture("a\\p.bmp", 40, 40, 28);
    solidPicture("b\\c\\q.bmp", 40, 40, 224);

    GlimRun one = runGlim("make " + folder_);
    EXPECT_EQ(one.status, 0u) << one.output;
    EXPECT_NE(one.output.find(folder_ + ": no pictures here; 2 folders below: use --recursive\r\n"), std::string::npos)
        << one.output;
    EXPECT_EQ(one.output.find("made "), std::string::npos) << one.output;
    EXPECT_FALSE(fileExists(in("a\\p.GLM")));

    GlimRun all = runGlim("make -r " + folder_);
    EXPECT_EQ(all.status, 0u) << all.output;
    EXPECT_NE(all.output.find("made 2 thumbnails in 4 folders ("), std::string::npos) << all.output;
    expectSquare(record("a\\p.GLM"), {28, 28, 40, 40}, 28, "a\\p");
    expectSquare(record("b\\c\\q.GLM"), {28, 28, 40, 40}, 224, "b\\c\\q");
}

// Hidden and system folders below, and what they hold, are passed over,
// and not counted as folders below, unless --all.
TEST_F(GlimMake, HiddenAndSystemFoldersBelowOnlyWithAll) {
    for (const char* f : {"a", "hidden", "hidden\\deeper", "system"})
        ASSERT_TRUE(CreateDirectoryA(in(f).c_str(), nullptr)) << f;
    solidPicture("a\\p.bmp", 40, 40, 28);
    solidPicture("hidden\\deeper\\h.bmp", 40, 40, 3);
    solidPicture("system\\s.bmp", 40, 40, 3);
    ASSERT_TRUE(SetFileAttributesA(in("hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesA(in("system").c_str(), FILE_ATTRIBUTE_SYSTEM));
    if (!(GetFileAttributesA(in("hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN) ||
        !(GetFileAttributesA(in("system").c_str()) & FILE_ATTRIBUTE_SYSTEM))
        GTEST_SKIP() << "this file system keeps no hidden or system attribute";

    GlimRun one = runGlim("make " + folder_);
    EXPECT_EQ(one.status, 0u) << one.output;
    EXPECT_NE(one.output.find(folder_ + ": no pictures here; 1 folder below: use --recursive\r\n"), std::string::npos)
        << one.output;

    GlimRun all = runGlim("make -r " + folder_);
    EXPECT_EQ(all.status, 0u) << all.output;
    EXPECT_NE(all.output.find("made 1 thumbnail in 2 folders ("), std::string::npos) << all.output;
    EXPECT_TRUE(fileExists(in("a\\p.GLM")));
    EXPECT_FALSE(fileExists(in("hidden\\deeper\\h.GLM")));
    EXPECT_FALSE(fileExists(in("system\\s.GLM")));

    GlimRun everything = runGlim("make --recursive --all " + folder_);
    EXPECT_EQ(everything.status, 0u) << everything.output;
    EXPECT_NE(everything.output.find("made 2 thumbnails in 5 folders ("), std::string::npos) << everything.output;
    EXPECT_NE(everything.output.find(", 1 up to date, 0 skipped"), std::string::npos) << everything.output;
    expectSquare(record("hidden\\deeper\\h.GLM"), {28, 28, 40, 40}, 3, "hidden\\deeper\\h");
    expectSquare(record("system\\s.GLM"), {28, 28, 40, 40}, 3, "system\\s");
}

// The glim_links fixture leaves Unix links in linked/inner that lead back
// into the tree, to its top and to inner itself: each folder is entered once.
TEST_F(GlimMake, LinksThatLeadBackIntoTheTreeAreFollowedOnce) {
    if (!fileExists("linked\\inner\\back\\inner\\self\\back"))
        GTEST_SKIP() << "no links in linked\\inner (the glim_links fixture makes them)";
    solidPicture("..\\linked\\inner\\p.bmp", 40, 40, 28);
    struct Removed {
        ~Removed() {
            DeleteFileA("linked\\inner\\p.bmp");
            DeleteFileA("linked\\inner\\p.GLM");
        }
    } removed;
    GlimRun run = runGlim("make -r linked");
    EXPECT_EQ(run.status, 0u) << run.output;
    EXPECT_NE(run.output.find("made 1 thumbnail in 2 folders ("), std::string::npos) << run.output;
}

// A folder below that cannot be opened (the glim_links fixture's
// unlisted/dots., whose name Windows would cut) is one line; the rest is
// done, so the status is 1.
TEST_F(GlimMake, AFolderBelowThatCannotBeOpenedIsOneLineAndTheRestIsDone) {
    if (!fileExists("unlisted")) GTEST_SKIP() << "no unlisted folder (the glim_links fixture makes it)";
    solidPicture("..\\unlisted\\p.bmp", 40, 40, 28);
    struct Removed {
        ~Removed() {
            DeleteFileA("unlisted\\p.bmp");
            DeleteFileA("unlisted\\p.GLM");
        }
    } removed;
    GlimRun run = runGlim("make -r unlisted");
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_NE(run.output.find("glim: unlisted\\dots.: its name ends in a dot, which Windows drops from names"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("made 1 thumbnail in 1 folder ("), std::string::npos) << run.output;
    EXPECT_TRUE(fileExists("unlisted\\p.GLM"));
}

// A folder below whose permissions refuse its listing (the glim_unreadable
// fixture's unreadable/locked, mode 000) is one line with the reason; the
// folders around it are made, and the status is 1.  Root lists any folder,
// so this runs apart, through tools/without-root-override
// (test_glim_make_unreadable).
using GlimUnreadable = GlimCommand;

TEST_F(GlimUnreadable, AFolderBelowThatRefusesItsListingIsOneLineAndTheRestIsDone) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA("unreadable\\locked\\*", &found);
    const DWORD refusal = GetLastError();
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    ASSERT_EQ(search, INVALID_HANDLE_VALUE)
        << "unreadable\\locked can be listed here: the glim_unreadable fixture makes it mode 000, and the test "
           "runs through tools/without-root-override";
    ASSERT_EQ(refusal, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    solidPicture("..\\unreadable\\p.bmp", 40, 40, 28);
    solidPicture("..\\unreadable\\a\\q.bmp", 40, 40, 224);
    const std::string sheets = folder_ + "_sheets";
    struct Removed {
        std::string sheets;
        ~Removed() {
            for (const char* f : {"unreadable\\p.bmp", "unreadable\\p.GLM", "unreadable\\a\\q.bmp", "unreadable\\a\\q.GLM"})
                DeleteFileA(f);
            removeTree(sheets);
        }
    } removed{sheets};
    const char kLine[] = "glim: unreadable\\locked: cannot be listed: access denied\r\n";

    GlimRun make = runGlim("make --recursive unreadable");
    EXPECT_EQ(make.status, 1u) << make.output;
    EXPECT_NE(make.output.find(kLine), std::string::npos) << make.output;
    EXPECT_NE(make.output.find("made 2 thumbnails in 2 folders ("), std::string::npos) << make.output;
    expectSquare(readFile("unreadable\\p.GLM"), {28, 28, 40, 40}, 28, "p");
    expectSquare(readFile("unreadable\\a\\q.GLM"), {28, 28, 40, 40}, 224, "a\\q");

    // The sheets walk the same way: one for each folder listed.
    GlimRun sheet = runGlim("sheet --recursive unreadable -o " + sheets);
    EXPECT_EQ(sheet.status, 1u) << sheet.output;
    EXPECT_NE(sheet.output.find(kLine), std::string::npos) << sheet.output;
    EXPECT_TRUE(fileExists(sheets + "\\unreadable.png")) << sheet.output;
    EXPECT_TRUE(fileExists(sheets + "\\unreadable - a.png")) << sheet.output;
}

// Two versions of one picture, each with a date of its own, put over each
// other all the while glim makes its thumbnail (as an editor saves, by a
// rename): whatever glim writes carries the date of the picture it was
// made from, never the other's.
TEST_F(GlimMake, APictureThatChangesWhileItIsReadIsNeverDatedAsTheOther) {
    ASSERT_TRUE(CreateDirectoryA(in("versions").c_str(), nullptr));
    const std::uint64_t redDate = writeTime(folder_) - 3 * kTicksPerDay, blueDate = redDate + kTicksPerDay;
    solidPicture("versions\\red.bmp", 1600, 1600, 224);
    solidPicture("versions\\blue.bmp", 1600, 1600, 3);
    setWriteTime(in("versions\\red.bmp"), redDate);
    setWriteTime(in("versions\\blue.bmp"), blueDate);
    ASSERT_TRUE(CopyFileA(in("versions\\red.bmp").c_str(), in("p.bmp").c_str(), FALSE));

    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread editor([&] {
        for (bool red = false; !stop; red = !red) {
            const std::string next = in("versions\\next.bmp");
            if (CopyFileA(in(red ? "versions\\red.bmp" : "versions\\blue.bmp").c_str(), next.c_str(), FALSE) &&
                MoveFileExA(next.c_str(), in("p.bmp").c_str(), MOVEFILE_REPLACE_EXISTING))
                ++swaps;
        }
    });
    int checked = 0;
    for (int round = 0; round < 12; ++round) {
        GlimRun run = runGlim("make --force " + folder_);
        // 2 when the editor held the picture each time glim read it.
        EXPECT_LE(run.status, 2u) << run.output;
        const std::vector<std::uint8_t> made = record("p.GLM");
        if (made.size() != 9480) continue;
        const std::uint64_t date = writeTime(in("p.GLM"));
        ASSERT_TRUE(date == redDate || date == blueDate) << "a date of neither version: " << date;
        expectSquare(made, {0, 0, 96, 96}, date == redDate ? 224 : 3, date == redDate ? "dated red" : "dated blue");
        ++checked;
    }
    stop = true;
    editor.join();
    EXPECT_GT(swaps.load(), 12) << "the picture hardly changed while glim ran";
    EXPECT_GT(checked, 0) << "no run wrote a thumbnail";
}

// A.bmp and a.bmp, which a Unix file system keeps apart, would share
// A.GLM: A.bmp, first by its bytes, owns it on every run, and the sheet
// shows it under A.bmp alone.
TEST_F(GlimMake, OfTwoPicturesThatShareAThumbnailTheSameOneOwnsItOnEveryRun) {
    solidPicture("A.bmp", 40, 40, 224);
    solidPicture("other.bmp", 40, 40, 3);
    const std::wstring unixFolder = unixPathOf(folder_);
    if (unixFolder.empty()) GTEST_SKIP() << "not under Wine: this file system keeps no two names that differ in case";
    ASSERT_TRUE(MoveFileW(hosts::wide(in("other.bmp")).c_str(), (unixFolder + L"/a.bmp").c_str()));
    std::vector<std::uint8_t> first;
    std::uint64_t firstDate = 0;
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        GlimRun made = runGlim("make " + folder_);
        EXPECT_EQ(made.status, 1u) << made.output;
        EXPECT_NE(made.output.find("a.bmp: skipped, shares its thumbnail file"), std::string::npos) << made.output;
        EXPECT_NE(made.output.find(run == 0 ? "made 1 thumbnail (" : "made 0 thumbnails (0 decoded at reduced scale), 1 up to date"),
                  std::string::npos)
            << made.output;
        expectSquare(record("A.GLM"), {28, 28, 40, 40}, 224, "A.bmp's thumbnail");
        if (run == 0) {
            first = record("A.GLM");
            firstDate = writeTime(in("A.GLM"));
        }
        EXPECT_TRUE(record("A.GLM") == first) << "rewritten";
        EXPECT_EQ(writeTime(in("A.GLM")), firstDate);
    }
    ASSERT_EQ(runGlim("sheet " + folder_ + " -o " + output()).status, 0u);
    const Picture sheet = decodePicture(output());
    expectCellImage(sheet, 0, 2, record("A.GLM"), palette_, "A.bmp");
    expectCellImage(sheet, 1, 2, stockRecord(GLIM_NOTHUMBNAIL), palette_, "a.bmp");
}

}  // namespace
