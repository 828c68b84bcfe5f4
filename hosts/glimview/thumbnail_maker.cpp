// The one file of the browser that decodes, through the hosts' imaging
// library: thumbnails exactly as glim make renders them, and whole pictures.
#include "thumbnail_maker.h"

#include <algorithm>

namespace glimview {

namespace {

// Made thumbnails not yet taken, past which the workers wait: the window's
// thread writes them one by one, and a thumbnail for a cell just scrolled
// into view should not queue behind thousands made while it caught up.
constexpr std::size_t kMostUntaken = 64;

// The picture fitted into the box, in the rows a 32-bit DIB section takes.
DecodedPicture decodePicture(imaging::Decoder& decoder, const std::string& path, imaging::Size box,
                             imaging::Rgb background) {
    DecodedPicture out;
    out.path = path;
    const hosts::Result<imaging::Fitted> decoded = decoder.decodeFitted(path, box, background);
    if (!decoded) {
        out.problem = decoded.reason();
        return out;
    }
    const imaging::Fitted& fitted = decoded.value();
    out.originalWidth = fitted.original.width;
    out.originalHeight = fitted.original.height;
    out.width = fitted.size.width;
    out.height = fitted.size.height;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    const std::uint8_t* from = fitted.rgb.data();
    std::uint8_t* to = out.pixels.data();
    for (std::size_t i = 0, n = static_cast<std::size_t>(out.width) * out.height; i < n; ++i, from += 3, to += 4) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        to[3] = 0;
    }
    out.ok = true;
    return out;
}

}  // namespace

ThumbnailMaker::ThumbnailMaker(HWND window, UINT message, unsigned threads, const imaging::Palette& palette)
    : window_(window), message_(message), palette_(palette) {
    for (unsigned i = 0; i < std::max(1u, threads); ++i) threads_.emplace_back(&ThumbnailMaker::work, this);
}

ThumbnailMaker::~ThumbnailMaker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void ThumbnailMaker::replaceQueue(std::vector<MakeJob> jobs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto same = [](const MakeJob& a, const MakeJob& b) {
            return a.generation == b.generation && a.index == b.index && a.picture == b.picture;
        };
        queue_.clear();
        for (MakeJob& job : jobs) {
            const bool taken = std::any_of(inHand_.begin(), inHand_.end(), [&](const MakeJob& j) { return same(j, job); });
            if (!taken) queue_.push_back(std::move(job));
        }
    }
    wake_.notify_all();
}

void ThumbnailMaker::requestPicture(unsigned request, const std::string& path, imaging::Size box,
                                    imaging::Rgb background) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the latest picture asked for is still wanted.
        pictures_.clear();
        pictures_.push_back({request, path, box, background});
    }
    wake_.notify_one();
}

std::vector<MadeThumbnail> ThumbnailMaker::takeThumbnails(std::size_t most) {
    std::vector<MadeThumbnail> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (!madeThumbnails_.empty() && taken.size() < most) {
            taken.push_back(std::move(madeThumbnails_.front()));
            madeThumbnails_.pop_front();
        }
        // Those left are the caller's to come back for.
        if (madeThumbnails_.empty()) announced_ = false;
        for (const MadeThumbnail& made : taken) {
            auto held = std::find_if(inHand_.begin(), inHand_.end(), [&](const MakeJob& j) {
                return j.generation == made.job.generation && j.index == made.job.index && j.picture == made.job.picture;
            });
            if (held != inHand_.end()) inHand_.erase(held);
        }
    }
    if (!taken.empty()) wake_.notify_all();
    return taken;
}

std::vector<DecodedPicture> ThumbnailMaker::takePictures() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<DecodedPicture> taken;
    taken.swap(decodedPictures_);
    announced_ = false;
    return taken;
}

std::size_t ThumbnailMaker::outstanding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + pictures_.size() + inHand_.size() + decoding_;
}

std::size_t ThumbnailMaker::inHand() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inHand_.size();
}

void ThumbnailMaker::announce() {
    if (!announced_) announced_ = PostMessageA(window_, message_, 0, 0) != FALSE;
}

void ThumbnailMaker::work() {
    // Each worker has its own decoders and its own session with the imaging
    // component.
    imaging::Decoder decoder;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] {
            return stopping_ || !pictures_.empty() || (!queue_.empty() && madeThumbnails_.size() < kMostUntaken);
        });
        if (stopping_) return;
        if (!pictures_.empty()) {
            PictureRequest request = pictures_.front();
            pictures_.pop_front();
            ++decoding_;
            lock.unlock();
            DecodedPicture decoded = decodePicture(decoder, request.path, request.box, request.background);
            decoded.request = request.request;
            lock.lock();
            decodedPictures_.push_back(std::move(decoded));
            --decoding_;
        } else {
            MakeJob job = std::move(queue_.front());
            queue_.pop_front();
            inHand_.push_back(job);
            // Heard too: the window's progress counts the thumbnails in hand.
            announce();
            lock.unlock();
            hosts::Result<imaging::Rendered> rendered = decoder.render(job.picture, palette_);
            // A picture deleted while it was decoded (its open file still
            // reads) gets no thumbnail: it would be left without a picture.
            if (rendered && GetFileAttributesA(job.picture.c_str()) == INVALID_FILE_ATTRIBUTES)
                rendered = hosts::Failure{"deleted while its thumbnail was being made"};
            MadeThumbnail made{std::move(job), std::move(rendered)};
            lock.lock();
            madeThumbnails_.push_back(std::move(made));
        }
        announce();
    }
}

}  // namespace glimview
