// Worker threads that decode pictures: thumbnail images, rendered as the
// glim command renders them, and whole pictures for the picture view.  They
// never call the library; the window's thread takes their results.
#ifndef GLIMVIEW_THUMBNAIL_MAKER_H
#define GLIMVIEW_THUMBNAIL_MAKER_H

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "decoder.h"

namespace glimview {

struct MakeJob {
    unsigned generation;   // the folder listing it belongs to
    int index;             // the entry in that listing
    std::string picture;
};

struct MadeThumbnail {
    MakeJob job;
    hosts::Result<imaging::Rendered> rendered;
};

struct DecodedPicture {
    unsigned request = 0;
    std::string path;
    bool ok = false;
    std::string problem;
    int originalWidth = 0, originalHeight = 0;
    int width = 0, height = 0;                 // upright, fitted into the box asked for
    std::vector<std::uint8_t> pixels;          // blue, green, red, unused; top row first
};

class ThumbnailMaker {
public:
    // Results are announced by posting message to window, once until they
    // are taken: a queue of such messages would come before input.
    ThumbnailMaker(HWND window, UINT message, unsigned threads, const imaging::Palette& palette);
    ~ThumbnailMaker();
    ThumbnailMaker(const ThumbnailMaker&) = delete;
    ThumbnailMaker& operator=(const ThumbnailMaker&) = delete;

    // The thumbnails to make, in this order, instead of those still waiting;
    // those that a worker has already taken are not made again.
    void replaceQueue(std::vector<MakeJob> jobs);
    // A whole picture, upright and fitted into box over background, before
    // any thumbnail.
    void requestPicture(unsigned request, const std::string& path, imaging::Size box, imaging::Rgb background);

    // The oldest made thumbnails, at most most of them; the rest wait for
    // the next call.
    std::vector<MadeThumbnail> takeThumbnails(std::size_t most);
    std::vector<DecodedPicture> takePictures();
    // Jobs waiting or in a worker's hands.
    std::size_t outstanding() const;
    // Thumbnails taken by a worker and not yet taken back.
    std::size_t inHand() const;

private:
    struct PictureRequest {
        unsigned request;
        std::string path;
        imaging::Size box;
        imaging::Rgb background;
    };
    void work();
    void announce();

    HWND window_;
    UINT message_;
    imaging::Palette palette_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool announced_ = false;   // message posted, results not yet taken
    std::deque<MakeJob> queue_;
    std::deque<PictureRequest> pictures_;
    std::size_t decoding_ = 0;      // whole pictures in a worker's hands
    std::vector<MakeJob> inHand_;   // taken by a worker, its result not yet taken back
    std::deque<MadeThumbnail> madeThumbnails_;
    std::vector<DecodedPicture> decodedPictures_;
    std::vector<std::thread> threads_;
};

}  // namespace glimview

#endif
