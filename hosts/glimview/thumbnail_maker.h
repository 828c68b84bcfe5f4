// Worker threads that decode pictures: thumbnail images, rendered as the
// glim command renders them, and whole pictures for the picture view.  They
// never call the library; the window's thread takes their results.
#ifndef GLIMVIEW_THUMBNAIL_MAKER_H
#define GLIMVIEW_THUMBNAIL_MAKER_H

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "decoder.h"
#include "grid_model.h"

namespace glimview {

struct MadeThumbnail {
    MakeJob job;
    imaging::Rendered rendered;
    // The picture's stamp once it was decoded; none when it was gone by then.
    std::optional<Stamp> after;
};

struct DecodedPicture {
    unsigned request = 0;
    std::string path;
    bool ok = false;
    // Why not, or, when ok, why the picture is not all there (a file cut short).
    std::string problem;
    int originalWidth = 0, originalHeight = 0;
    int width = 0, height = 0;                 // upright, fitted into the box asked for
    std::vector<std::uint8_t> pixels;          // blue, green, red, unused; top row first
};

// How a worker makes one thumbnail image with its own decoder.
using RenderPicture = std::function<imaging::Rendered(imaging::Decoder&, const std::string& path,
                                                      const imaging::Palette&, const imaging::StopFlag&)>;

// Decoder::render, which every maker uses but a test's.
imaging::Rendered renderWithDecoder(imaging::Decoder& decoder, const std::string& path,
                                    const imaging::Palette& palette, const imaging::StopFlag& stop);

// The workers are never waited for: a maker destroyed, or a picture no
// longer wanted, asks its decoding to stop (which it does within a strip
// of rows) and returns at once; the workers end on their own.
class ThumbnailMaker {
public:
    // Results are announced by posting message to window, once until they
    // are taken: a queue of such messages would come before input.  A
    // thumbnail whose rendering throws is made with the reason, "not enough
    // memory" for std::bad_alloc, and the workers go on.
    ThumbnailMaker(HWND window, UINT message, unsigned threads, const imaging::Palette& palette,
                   RenderPicture render = renderWithDecoder);
    ~ThumbnailMaker();
    ThumbnailMaker(const ThumbnailMaker&) = delete;
    ThumbnailMaker& operator=(const ThumbnailMaker&) = delete;

    // The thumbnails to make, in this order, instead of those still waiting;
    // those that a worker has already taken, with the same stamp, are not
    // made again.
    void replaceQueue(std::vector<MakeJob> jobs);
    // A whole picture, upright and fitted into box over background, before
    // any thumbnail; the one asked for before is stopped.
    void requestPicture(unsigned request, const std::string& path, imaging::Size box, imaging::Rgb background);
    // The picture asked for is no longer wanted: stopped where it is.
    void cancelPicture();

    // The oldest made thumbnails, at most most of them; the rest wait for
    // the next call.
    std::vector<MadeThumbnail> takeThumbnails(std::size_t most);
    std::vector<DecodedPicture> takePictures();
    // Jobs waiting or in a worker's hands.
    std::size_t outstanding() const;
    // Thumbnails taken by a worker and not yet taken back.
    std::size_t inHand() const;

private:
    struct Shared;
    static void work(std::shared_ptr<Shared> shared);

    // What the workers use, kept alive by each of them until it ends.
    std::shared_ptr<Shared> shared_;
};

}  // namespace glimview

#endif
