// What every glim command shares: its messages and exit statuses, its
// options, names in any script, and the output files it may write over.
#include "glim_command.h"

#include <wincodec.h>

#include <cstdint>
#include <string>
#include <vector>

#include "handles.h"
#include "wide.h"

using namespace glimcommand;
using namespace imaging;

namespace {

// A JPEG written by the imaging component, cut to its first half.
void writeCutJpeg(const std::string& path) {
    // The full JPEG goes under a temporary name beside the target and is deleted at the end,
    // because a picture left whole in the damaged folder would be thumbnailed and turn the
    // expected status 2 into 1.
    const std::string whole = path + ".whole.jpg";
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        // The four handles live in an inner block so that they are gone before CoUninitialize runs
        // and before the finished file is read back and deleted.
        hosts::Com<IWICImagingFactory> factory;
        hosts::Com<IWICStream> stream;
        hosts::Com<IWICBitmapEncoder> encoder;
        hosts::Com<IWICBitmapFrameEncode> frame;
        // Three bytes per pixel make a row of 768 bytes, and 256 rows make 196608 bytes in all.
        const UINT side = 256, stride = side * 3;
        std::vector<BYTE> pixels(stride * side);
        // The pattern varies along the row and from row to row. Since 768 * 7 is a multiple of
        // 256, the first byte of row r is simply r: byte 768 gives 5376 ^ 1, whose low byte is 1.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>((i * 7) ^ (i / stride));
        // A local copy rather than the constant itself, because SetPixelFormat takes a pointer
        // through which the encoder may write back the format it chose.
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        // From here each step runs only if the one before succeeded, so hr ends up holding the
        // first failure, which the assertion below prints in hexadecimal.
        HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(factory.put()));
        if (SUCCEEDED(hr)) hr = factory->CreateStream(stream.put());
        if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(hosts::wide(whole).c_str(), GENERIC_WRITE);
        if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.put());
        if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
        if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.put(), nullptr);
        if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
        if (SUCCEEDED(hr)) hr = frame->SetSize(side, side);
        if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
        if (SUCCEEDED(hr)) hr = frame->WritePixels(side, stride, static_cast<UINT>(pixels.size()), pixels.data());
        // WIC wants the frame committed before its encoder; the encoder's commit is what completes
        // the file.
        if (SUCCEEDED(hr)) hr = frame->Commit();
        if (SUCCEEDED(hr)) hr = encoder->Commit();
        ASSERT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    }
    CoUninitialize();
    const std::vector<std::uint8_t> bytes = readFile(whole);
    // More than 2000 bytes means that the half kept below has at least 1000, so the cut file is
    // neither empty nor a mere stub.
    ASSERT_GT(bytes.size(), 2000u);
    writeFile(path, bytes.data(), bytes.size() / 2);
    DeleteFileW(hosts::wide(whole).c_str());
}

// Each way a command can go wrong, with what it must say and how it ends:
// 2 when nothing was done, 1 when something was and something not.
TEST_F(GlimCommand, MessagesSayWhatIsWrongAndStatusesSayHowMuchWasDone) {
    ASSERT_TRUE(CreateDirectoryA(in("good").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(in("damaged").c_str(), nullptr));
    solidPicture("good\\p.bmp", 100, 100, 28);
    writeCutJpeg(in("damaged\\cut.jpg"));
    // A PNG cut short, and one whose image data no longer matches its checksum.
    writePng(in("damaged\\whole.png"), 64, 64, [](int x, int y) { return Rgb{std::uint8_t(x * 4), std::uint8_t(y * 4), 99}; });
    // Both damaged PNGs come from this one valid file. It is kept in memory and removed from the
    // folder, so that make finds nothing there that it can decode.
    std::vector<std::uint8_t> png = readFile(in("damaged\\whole.png"));
    ASSERT_TRUE(DeleteFileA(in("damaged\\whole.png").c_str()));
    writeFile(in("damaged\\short.png"), png.data(), png.size() / 2);
    // Copied by iterators, so the zero bytes in the PNG survive and find can search past them.
    const std::string bytes(png.begin(), png.end());
    const std::size_t data = bytes.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    // In a PNG chunk the data follows the four letters of its type, so IDAT + 12 is the ninth byte
    // of the image data. Flipping bits there without renewing the chunk's CRC leaves the structure
    // whole and only the contents wrong.
    png[data + 12] ^= 0x55;
    writeFile(in("damaged\\checksum.png"), png.data(), png.size());
    writeText(in("file.txt"), "a file");
    // 9480 bytes is the length of a real thumbnail record, as NamesInAnyScript asserts, so it must
    // be the contents and not the size that give this file away.
    writeText(in("old.GLM"), std::string(9480, 'x'));
    // The parent comes first in the list, since CreateDirectoryA creates only the last part of a
    // path.
    for (const char* f : {"folders", "folders\\x", "folders\\y", "emptyfile"})
        ASSERT_TRUE(CreateDirectoryA(in(f).c_str(), nullptr)) << f;
    // One file that must be skipped and one picture that can be made: together they give status 1
    // for this folder.
    writeText(in("emptyfile\\empty.jpg"), "");
    solidPicture("emptyfile\\p.bmp", 10, 10, 28);
    // Names that Windows refuses, as a Unix file system keeps them: the
    // glim_links fixture makes them in refused/.
    const bool underWine = fileExists("refused");
    // The name alone has 250 characters, under the usual limit of 255 for one component. With
    // folder_ and the backslash in front, the path passes the 260 of MAX_PATH, its final zero
    // included, once folder_ has nine characters.
    const std::string tooLong = folder_ + "\\" + std::string(250, 'd');
    // Stands in notSaid where a case forbids nothing in particular. An empty text would not do,
    // since find reports it at position 0 of whatever it searches.
    const std::string none = "(none)";
    struct Case {
        std::string arguments;
        DWORD status;
        // The output must contain said and must not contain notSaid, which often holds the start
        // of a summary or a less exact message for the same mistake.
        std::string said, notSaid;
    } cases[] = {
        // Counts in words, a noun that agrees.
        {"make " + in("good"), 0, "made 1 thumbnail (0 decoded at reduced scale), 0 up to date, 0 skipped", none},
        {"sheet " + in("good") + " -o " + in("one.png"), 0, "contact sheet of 1 entry: ", none},
        {"make " + in("emptyfile"), 1, "empty.jpg: skipped, the file is empty", "cannot be decoded"},
        {"make " + in("folders"), 0, "folders: no pictures here; 2 folders below: use --recursive\r\n", "made "},
        {"make --all " + in("good"), 2, "make: --all goes with --recursive", "made "},
        // Numbers in full or not at all.
        {"show " + in("old.GLM") + " -o " + output() + " --scale 2.5", 2,
         "show: --scale takes a whole number from 1 to 16, not 2.5", none},
        {"stock -o " + output() + " --scale 3x", 2, "stock: --scale takes a whole number from 1 to 16, not 3x", none},
        {"make --threads 4x " + in("good"), 2, "make: --threads takes a whole number from 1 to 64, not 4x", "made "},
        // What glim is, and what each command takes.
        {"--version", 0, "with glim32.dll of thumbnail version 0x0101", none},
        {"make --help", 0, "glim make [--recursive [--all]] [--force] [--threads N] DIR...", "glim sheet"},
        {"sheet -h", 0, "glim sheet DIR -o FILE.png [--replace]", "glim make ["},
        {"info " + in("old.GLM") + " --bogus", 2, "info: unknown option --bogus", none},
        {"upgrade --bogus " + in("good"), 2, "upgrade: unknown option --bogus", "upgraded"},
        // Nothing done, each reason named: no summary.
        {"make " + in("damaged"), 2, "cut.jpg: skipped, cannot be decoded: the file is damaged or incomplete", "made "},
        {"make " + in("damaged"), 2, "short.png: skipped, cannot be decoded: the file is damaged or incomplete", "made "},
        {"make " + in("damaged"), 2, "checksum.png: skipped, cannot be decoded: the file is damaged or incomplete", "made "},
        {"info " + in("old.GLM") + " " + in("good\\p.GLM"), 1, "old.GLM: not a thumbnail file", none},
        {"sheet " + in("good") + " -o " + in("missing\\deeper\\out.png"), 2,
         "out.png: cannot be written, there is no folder " + fullPathOf(in("missing")) + "\r\n", none},
        {"make " + tooLong, 2, "the path is too long", "no such folder"},
        {"sheet " + tooLong + " -o " + output(), 2, "the path is too long", "no such folder"},
        {"make " + in("file.txt"), 2, "file.txt: is a file, not a folder", "no such folder"},
        {"sheet " + in("file.txt") + " -o " + output(), 2, "file.txt: is a file, not a folder", none},
        {"upgrade " + in("file.txt"), 2, "file.txt: is a file, not a folder", none},
        {"make --threads", 2, "make: --threads needs a value", "unknown option"},
        {"make " + in("good") + " --threads", 2, "make: --threads needs a value", "made "},
        {"make --threads 0 " + in("good"), 2, "make: --threads takes a whole number from 1 to 64, not 0", "made "},
        {"sheet " + in("good") + " -o", 2, "sheet: -o needs a value", "unknown option"},
        {"show " + in("old.GLM") + " -o " + output() + " --scale", 2, "show: --scale needs a value", none},
        {"sheet " + in("good"), 2, "sheet: no output file; give it with -o FILE.png", none},
        {"sheet -o " + output(), 2, "usage: glim sheet DIR -o FILE.png", none},
        {"sheet " + in("good") + " -o " + output() + " -o " + in("second.png"), 2, "-o is given twice", none},
        {"make " + in("good") + " " + in("nosuch"), 1, "nosuch: no such folder", none},
        {"make " + in("nosuch"), 2, "nosuch: no such folder", "made "},
        {"upgrade " + in("good") + " " + in("nosuch"), 1, "nosuch: no such folder", none},
        {"upgrade " + in("nosuch"), 2, "nosuch: no such folder", "upgraded "},
    };
    // The built-in array has a fixed size; the copy can take the further cases that need the
    // refused folder.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    if (underWine) {
        // Relative to the working directory, unlike the other folders here, which lie in the
        // test's own folder. Nothing in it can be made, so these cases end with 2.
        const std::string names = "refused";
        all.push_back({"make " + names, 2, "CON.jpg: skipped, Windows keeps the name CON for a device", "system error"});
        all.push_back({"make " + names, 2, "a<b.jpg: skipped, its name holds the character <", "system error"});
        all.push_back({"make " + names, 2, "name.jpg: skipped, its name holds a control character", "system error"});
        // A folder whose name ends in a dot: the same answer whichever
        // command lists it, named or found below.
        const std::string dots = "dots.: its name ends in a dot, which Windows drops";
        all.push_back({"make " + names + "\\dots.", 2, dots, "no such folder"});
        all.push_back({"sheet " + names + "\\dots. -o " + output(), 2, dots, "no such folder"});
        // Here the folder is not named but met on the way down, and must be answered in the same
        // words.
        all.push_back({"make -r " + names, 2, dots, "no such folder"});
    }
    // The order of the cases matters. The first one makes good\p.GLM and expects it to be new; the
    // later info case needs that thumbnail to end with 1, one file read and one refused, where it
    // would otherwise end with 2.
    for (const Case& c : all) {
        GlimRun run = runGlim(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.arguments << "\n" << run.output;
        EXPECT_EQ(run.output.find(c.notSaid), std::string::npos) << c.arguments << "\n" << run.output;
        // Into a pipe, no progress line: every line ends as lines do.
        for (std::size_t at = run.output.find('\r'); at != std::string::npos; at = run.output.find('\r', at + 1))
            EXPECT_EQ(run.output.compare(at, 2, "\r\n"), 0) << c.arguments << ": a line rewritten in place\n" << run.output;
    }
    // Where something was done, the summary says what.
    EXPECT_NE(runGlim("make " + in("good") + " " + in("nosuch")).output.find("made 0 thumbnails"), std::string::npos);
    // The cases that name this output all end with status 2, and a command that did nothing must
    // not leave an empty or partial file behind either.
    EXPECT_FALSE(fileExists(output()));
    EXPECT_FALSE(fileExists(in("second.png")));
    // A missing parent folder is reported, not created on the way to the output.
    EXPECT_FALSE(fileExists(in("missing")));
}

// The three commands that take a folder agree on status 2 when the only one given does not exist;
// in the table above, a good folder beside it lowers that to 1 for make and upgrade.
TEST_F(GlimCommand, MissingFolderIsAnError) {
    GlimRun run = runGlim("make " + folder_ + "\\nothing-here");
    EXPECT_EQ(run.status, 2u);
    EXPECT_NE(run.output.find("no such folder"), std::string::npos) << run.output;
    EXPECT_EQ(runGlim("sheet " + folder_ + "\\nothing-here -o " + output()).status, 2u);
    EXPECT_FALSE(fileExists(output()));
    EXPECT_EQ(runGlim("upgrade " + folder_ + "\\nothing-here").status, 2u);
}

TEST_F(GlimCommand, InfoAndShowNameAFileThatIsNoThumbnail) {
    // The right length for a record with the wrong contents, so a check of the size alone would
    // let it through.
    writeText(in("fake.GLM"), std::string(9480, 'x'));
    for (const std::string& arguments : {"info " + in("fake.GLM"), "show " + in("fake.GLM") + " -o " + output()}) {
        GlimRun run = runGlim(arguments);
        EXPECT_EQ(run.status, 2u) << arguments;
        EXPECT_NE(run.output.find("fake.GLM: not a thumbnail file"), std::string::npos) << run.output;
    }
    // A file that is absent gets a different message from one that is there but holds something
    // else.
    GlimRun missing = runGlim("info " + in("none.GLM"));
    EXPECT_EQ(missing.status, 2u);
    EXPECT_NE(missing.output.find("no such file"), std::string::npos) << missing.output;
    EXPECT_FALSE(fileExists(output()));
}

// Files of formats that no codec here reads are counted and named by kind,
// the run ends with status 1, and the sheet shows them as NOTHUMBNAIL cells
// with their names.  The kinds are ones no decoder of the hosts reads.
TEST_F(GlimCommand, PicturesWithNoDecoderHereAreNamedByKindAndShownWithoutThumbnail) {
    // The four files have the same text inside, so only their extensions can tell the kinds apart;
    // b.SVG shows that upper case counts as the same kind as a.svg.
    for (const char* name : {"a.svg", "b.SVG", "c.jp2", "d.psd"}) writeText(in(name), "some picture");
    // The one picture that can be decoded. Its name sorts last, which puts it in cell 4, after the
    // four without a thumbnail.
    solidPicture("e.bmp", 100, 100, 224);
    writeText(in("notes.txt"), "no picture format");
    GlimRun made = runGlim("make " + folder_);
    // One thumbnail made and four pictures skipped is partial success, hence 1.
    EXPECT_EQ(made.status, 1u) << made.output;
    // SVG has two files, which checks the plural and the list with its comma; the other kinds have
    // one each and check the singular. make gives full paths, while sheet below gives bare names.
    const std::string lines[] = {
        "made 1 thumbnail (0 decoded at reduced scale), 0 up to date, 4 skipped",
        "2 SVG pictures: no decoder for them here, no thumbnail made: " + fullPathOf(in("a.svg")) + ", " +
            fullPathOf(in("b.SVG")) + "\r\n",
        "1 JPEG 2000 picture: no decoder for it here, no thumbnail made: " + fullPathOf(in("c.jp2")) + "\r\n",
        "1 PSD picture: no decoder for it here, no thumbnail made: " + fullPathOf(in("d.psd")) + "\r\n",
    };
    for (const std::string& line : lines)
        EXPECT_NE(made.output.find(line), std::string::npos) << line << "\n" << made.output;
    // A file of no picture format is passed over in silence: it is not named here, nor among the 4
    // skipped, nor given a cell in the sheet.
    EXPECT_EQ(made.output.find("notes.txt"), std::string::npos) << made.output;

    GlimRun sheet = runGlim("sheet " + folder_ + " -o " + output());
    EXPECT_EQ(sheet.status, 1u) << sheet.output;
    EXPECT_NE(sheet.output.find("2 SVG pictures: no decoder for them here, shown as NOTHUMBNAIL: a.svg, b.SVG\r\n"),
              std::string::npos)
        << sheet.output;
    const Picture contact = decodePicture(output());
    // Five entries: the four without a decoder and e.bmp.
    const SheetGeometry geometry = sheetGeometry(5);
    // Fatal, because the cell checks below work out positions from this geometry and would compare
    // the wrong pixels in a sheet of another width.
    ASSERT_EQ(contact.width, geometry.width);
    for (int i = 0; i < 4; ++i)
        expectCellImage(contact, i, geometry.columns, stockRecord(GLIM_NOTHUMBNAIL), palette_,
                        ("cell " + std::to_string(i)).c_str());
    expectCellImage(contact, 4, geometry.columns, record("e.GLM"), palette_, "e.bmp");
    // Checks only that something is drawn where the caption belongs, not which letters.
    for (int i = 0; i < 5; ++i) EXPECT_GT(inkUnderCell(contact, i, geometry.columns), 0) << "no name under cell " << i;
}

// Names in any script: the command takes them on its command line, finds
// them in folders, writes beside them and prints them byte for byte.
TEST_F(GlimCommand, NamesInAnyScript) {
    const std::string photos = in("Фото");
    // The destructor removes the tree on every way out of the test, including the early return of
    // a failed ASSERT.
    struct Removed {
        std::string folder;
        ~Removed() { removeTree(folder); }
    } removed{folder_};
    // The wide call, because CreateDirectoryA would read the UTF-8 bytes in the system's code page
    // and could create a folder of another name.
    ASSERT_TRUE(CreateDirectoryW(hosts::wide(photos).c_str(), nullptr));
    // Pictures are written under plain names and then given theirs, so that
    // only the system's UTF-16 calls ever see the names.
    auto picture = [&](const std::string& name, int width, int height, int index) {
        // Each move frees plain.png for the next call. The ASSERT returns from this lambda only,
        // so the test itself goes on after a failed move.
        solidPicture("plain.png", width, height, index);
        ASSERT_TRUE(MoveFileW(hosts::wide(in("plain.png")).c_str(), hosts::wide(photos + "\\" + name).c_str())) << name;
    };
    picture("日本語.png", 40, 30, 224);
    picture("été.png", 30, 30, 28);
    // A name that the record's comments cannot hold whole: 128 bytes fit,
    // and the 128th is the first half of a two-byte letter.
    const std::string longName = "a" + [] {
        std::string letters;
        for (int i = 0; i < 64; ++i) letters += "ж";
        return letters;
    }() + ".png";
    picture(longName, 20, 20, 3);
    writeText(photos + "\\café.svg", "some picture");

    GlimRun made = runGlim("make \"" + photos + "\"");
    // Three thumbnails made and one SVG without a decoder, so the status is 1, not 0.
    EXPECT_EQ(made.status, 1u) << made.output;
    EXPECT_NE(made.output.find("made 3 thumbnails"), std::string::npos) << made.output;
    EXPECT_NE(made.output.find("1 SVG picture: no decoder for it here, no thumbnail made: " +
                               fullPathOf(photos + "\\café.svg") + "\r\n"),
              std::string::npos)
        << made.output;
    // Small pictures keep their size and are centred: 40 x 30 placed at 28, 33 has its middle at
    // 48, 48, and so has 30 x 30 placed at 33, 33 in the next line.
    expectSquare(readFile(in("Фото\\日本語.GLM")), {28, 33, 40, 30}, 224, "日本語.png");
    expectSquare(readFile(in("Фото\\été.GLM")), {33, 33, 30, 30}, 28, "été.png");
    // Dropping the four bytes of .png leaves the stem, which the thumbnail's file name keeps
    // whole; only the comments inside the record are shortened.
    const std::vector<std::uint8_t> cut = readFile(in("Фото\\" + longName.substr(0, longName.size() - 4) + ".GLM"));
    // Fatal, since the next check reads from byte 6 and relies on the record being there.
    ASSERT_EQ(cut.size(), 9480u);
    // The comments begin at byte 6 and are read up to their first zero. 127 bytes are the a and 63
    // whole letters; one byte more would end in half a letter, which is not valid UTF-8.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&cut[6])), longName.substr(0, 127))
        << "the comments end before the letter that does not fit";

    GlimRun info = runGlim("info \"" + photos + "\\日本語.GLM\"");
    EXPECT_EQ(info.status, 0u) << info.output;
    EXPECT_NE(info.output.find(photos + "\\日本語.GLM\r\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("comments    \"日本語.png, 40 x 30\""), std::string::npos) << info.output;

    // Written outside the folder being listed, so the sheet does not become an entry of its own.
    const std::string sheetFile = in("Лист.png");
    GlimRun sheet = runGlim("sheet \"" + photos + "\" -o \"" + sheetFile + "\"");
    EXPECT_EQ(sheet.status, 1u) << sheet.output;
    EXPECT_NE(sheet.output.find("contact sheet of 4 entries: " + fullPathOf(sheetFile) + "\r\n"), std::string::npos)
        << sheet.output;
    EXPECT_NE(sheet.output.find("shown as NOTHUMBNAIL: café.svg\r\n"), std::string::npos) << sheet.output;
    // The sheet is decoded through a copy with a plain name, just as the pictures were written
    // under one.
    ASSERT_TRUE(CopyFileW(hosts::wide(sheetFile).c_str(), hosts::wide(in("sheet-copy.png")).c_str(), FALSE));
    const Picture contact = decodePicture(in("sheet-copy.png"));
    const SheetGeometry geometry = sheetGeometry(4);
    ASSERT_EQ(contact.width, geometry.width);
    // By name: aж..., café, été, 日本語.
    expectCellImage(contact, 2, geometry.columns, readFile(in("Фото\\été.GLM")), palette_, "été");
    expectCellImage(contact, 3, geometry.columns, readFile(in("Фото\\日本語.GLM")), palette_, "日本語");

    const std::string shown = photos + "\\показ.png";
    GlimRun show = runGlim("show \"" + photos + "\\été.GLM\" -o \"" + shown + "\"");
    EXPECT_EQ(show.status, 0u) << show.output;
    EXPECT_NE(show.output.find(fullPathOf(shown) + "\r\n"), std::string::npos) << show.output;
    EXPECT_TRUE(fileExists(shown));
}

TEST_F(GlimCommand, OutputIsWrittenOnlyAsANewPngOrWhenReplacing) {
    solidPicture("p.bmp", 100, 100, 28);
    // A file that glim did not write already stands at the output path, so the commands below must
    // refuse it even with --replace.
    writeText(output(), "keep me");
    struct Case {
        std::string arguments;
        DWORD status;
    } cases[] = {
        {"sheet " + folder_ + " -o " + output(), 2},
        {"sheet " + folder_ + " -o " + in("p.bmp"), 2},
        {"sheet " + folder_ + " -o " + in("p.bmp") + " --replace", 2},
        {"show " + in("p.GLM") + " -o " + output(), 2},
        {"stock -o " + output(), 2},
        {"stock " + folder_ + " -o " + output() + " --replace", 2},
        {"stock -o " + output() + " --scale 17 --replace", 2},
        {"sheet " + folder_ + " -o " + output() + " --replace", 2},   // not a picture that glim wrote
        {"sheet " + folder_, 2},
        {"frobnicate", 2},
        {"make --frob " + folder_, 2},
    };
    // Each case expects 2, whether the cause is the existing output, a name that is no PNG, a
    // wrong option or an unknown command.
    for (const Case& c : cases) {
        GlimRun run = runGlim(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(readFile(output()).data()), readFile(output()).size()), "keep me");
    // Counts what the folder holds after the refusals: p.bmp alone, with no thumbnail or sheet
    // added by a command that was supposed to do nothing.
    EXPECT_EQ(snapshot(folder_).size(), 1u);
    ASSERT_TRUE(DeleteFileA(output().c_str()));
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    // The same command three times: the first creates the file, the second is refused because it
    // now exists, and the third may replace it because glim wrote it.
    EXPECT_EQ(runGlim("sheet " + folder_ + " -o " + output()).status, 0u);
    EXPECT_EQ(runGlim("sheet " + folder_ + " -o " + output()).status, 2u);
    EXPECT_EQ(runGlim("sheet " + folder_ + " -o " + output() + " --replace").status, 0u);
    // The width for one entry, so the sheet that was replaced has not been counted as a picture.
    EXPECT_EQ(decodePicture(output()).width, sheetGeometry(1).width);
}

// A picture of the user's never becomes a sheet: --replace writes over
// only what glim itself wrote, whichever of its commands wrote it.
TEST_F(GlimCommand, ReplaceWritesOverOnlyPicturesThatGlimWrote) {
    solidPicture("photo.png", 120, 80, 224);
    solidPicture("other.bmp", 100, 100, 28);
    // Needed for the show commands below, which read other.GLM.
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    // The bytes of the picture itself, not of its thumbnail, kept for comparison after each
    // refused command.
    const std::vector<std::uint8_t> photo = record("photo.png");
    // Without this, two failed reads would compare as equal and the test would prove nothing.
    ASSERT_FALSE(photo.empty());
    for (const std::string& arguments :
         {"sheet " + folder_ + " -o " + in("photo.png") + " --replace",
          "stock -o " + in("photo.png") + " --replace",
          "show " + in("other.GLM") + " -o " + in("photo.png") + " --replace"}) {
        GlimRun run = runGlim(arguments);
        EXPECT_EQ(run.status, 2u) << arguments;
        EXPECT_NE(run.output.find("photo.png: exists and is not a picture that glim wrote"), std::string::npos)
            << run.output;
        EXPECT_TRUE(record("photo.png") == photo) << arguments << ": the picture was changed";
    }

    // glim's own output, replaced by each command in turn.
    ASSERT_EQ(runGlim("sheet " + folder_ + " -o " + output()).status, 0u);
    // Each case writes over what the one before it left: stock replaces the sheet, show replaces
    // stock's picture, and sheet replaces show's. The size afterwards tells whose picture is there
    // now.
    struct Case {
        std::string arguments;
        Size size;
    } cases[] = {
        {"stock -o " + output() + " --replace", {kStockWidth, kStockHeight}},
        {"show " + in("other.GLM") + " -o " + output() + " --replace --scale 2", {2 * kSide, 2 * kSide}},
        {"sheet " + folder_ + " -o " + output() + " --replace", {sheetGeometry(2).width, sheetGeometry(2).height}},
    };
    for (const Case& c : cases) {
        GlimRun run = runGlim(c.arguments);
        EXPECT_EQ(run.status, 0u) << c.arguments << "\n" << run.output;
        const Size size = pictureSize(output());
        EXPECT_EQ(size.width, c.size.width) << c.arguments;
        EXPECT_EQ(size.height, c.size.height) << c.arguments;
    }
    EXPECT_TRUE(record("photo.png") == photo);
}

// Writes that the disk refuses say why.  The file systems come from
// tools/test-mounts: a full one, and a read-only view of a writable folder.
TEST_F(GlimCommand, WritesThatTheDiskRefusesSayWhy) {
    const std::vector<std::uint8_t> state = readFile("mounts.state");
    const std::string mounted(state.begin(), state.end());
    // Anything but the exact text, newline included, skips the test and shows what was read as the
    // reason.
    if (mounted != "mounted\n") GTEST_SKIP() << "no full or read-only file system here: " << mounted;
    // The full one has a page left, which this picture takes.
    solidPicture("tiny.bmp", 2, 2, 28);
    // The small picture itself fits, but its thumbnail of 9480 bytes no longer does, so make can
    // read its source here and fails only in writing.
    ASSERT_TRUE(CopyFileA(in("tiny.bmp").c_str(), "full\\tiny.bmp", FALSE));
    // Put in through the writable path, since the read-only view shows the same folder and would
    // refuse the copy.
    ASSERT_TRUE(CopyFileA(in("tiny.bmp").c_str(), "writable\\tiny.bmp", FALSE));
    // These copies lie outside the test's own folder; removing them also gives the full file
    // system its last page back for the next run.
    struct Removed {
        ~Removed() {
            DeleteFileA("full\\tiny.bmp");
            DeleteFileA("writable\\tiny.bmp");
        }
    } removed;
    // A sheet to write there, and a picture still to make elsewhere.
    ASSERT_EQ(runGlim("make " + folder_).status, 0u);
    ASSERT_TRUE(CreateDirectoryA(in("fresh").c_str(), nullptr));
    // Has no thumbnail yet, so the last case makes one here while the read-only folder refuses its
    // own. That is what gives 1 instead of 2.
    solidPicture("fresh\\tiny.bmp", 2, 2, 28);
    struct Case {
        std::string arguments;
        DWORD status;
        std::string said;
    } cases[] = {
        // Nothing written, for the one reason that is given.
        {"make full", 2, "tiny.GLM: cannot be written: the disk is full"},
        {"make full", 2, "no thumbnail could be written: the disk is full"},
        {"sheet " + folder_ + " -o full\\sheet.png", 2, "sheet.png: cannot be written: the disk is full"},
        {"make readonly", 2, "tiny.GLM: cannot be written: access denied"},
        {"sheet " + folder_ + " -o readonly\\sheet.png", 2, "sheet.png: cannot be created: access denied"},
        // Something written, something refused.
        {"make readonly " + in("fresh"), 1, "tiny.GLM: cannot be written: access denied"},
    };
    // make full runs twice because each case checks one text: the first run leaves nothing behind,
    // so the second fails alike and its summary can be checked. For the sheets, the full disk lets
    // the file be created and then refuses its data, while the read-only one refuses the creation,
    // hence the two wordings.
    for (const Case& c : cases) {
        GlimRun run = runGlim(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.arguments << "\n" << run.output;
    }
    // A thumbnail cut off by the full disk must not remain, or it would stand beside the picture
    // as a damaged record.
    EXPECT_FALSE(fileExists("full\\tiny.GLM"));
    EXPECT_FALSE(fileExists("full\\sheet.png")) << "a sheet that could not be written whole is removed";
    // Looked for through the writable path, which is the same folder that the read-only view
    // shows.
    EXPECT_FALSE(fileExists("writable\\tiny.GLM"));
}

}  // namespace
