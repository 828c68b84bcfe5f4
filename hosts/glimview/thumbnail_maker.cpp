// The one file of the browser that decodes, through the hosts' imaging
// library: thumbnails exactly as glim make renders them, and whole pictures.
#include "thumbnail_maker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "folders.h"

namespace glimview {

namespace {

// Made thumbnails not yet taken, past which the workers wait: the window's
// thread writes them one by one, and a thumbnail for a cell just scrolled
// into view should not queue behind thousands made while it caught up.
constexpr std::size_t kMostUntaken = 64;

// The picture fitted into the box, in the rows a 32-bit DIB section takes.
DecodedPicture decodePicture(imaging::Decoder& decoder, const std::string& path, imaging::Size box,
                             imaging::Rgb background, const imaging::StopFlag& stop) {
    DecodedPicture out;
    out.path = path;
    const imaging::Fitted fitted = decoder.decodeFitted(path, box, background, stop);
    if (!fitted.ok) {
        out.problem = fitted.reason;
        return out;
    }
    out.problem = fitted.incomplete;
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

bool sameJob(const MakeJob& a, const MakeJob& b) {
    return a.generation == b.generation && a.picture == b.picture && a.stamp == b.stamp;
}

// The picture's size and last-write time as they are now, or none when it is gone.
std::optional<Stamp> stampNow(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return Stamp{(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                 hosts::ticks(data.ftLastWriteTime)};
}

struct PictureRequest {
    unsigned request;
    std::string path;
    imaging::Size box;
    imaging::Rgb background;
    std::shared_ptr<imaging::StopFlag> stop;
};

}  // namespace

imaging::Rendered renderWithDecoder(imaging::Decoder& decoder, const std::string& path,
                                    const imaging::Palette& palette, const imaging::StopFlag& stop) {
    return decoder.render(path, palette, stop);
}

struct ThumbnailMaker::Shared {
    HWND window;
    UINT message;
    imaging::Palette palette;
    RenderPicture render;
    std::mutex mutex;
    std::condition_variable wake;
    // Set once the maker is gone: every worker stops what it decodes.
    imaging::StopFlag stopping;
    bool announced = false;   // message posted, results not yet taken
    std::deque<MakeJob> queue;
    std::deque<PictureRequest> pictures;
    // The whole picture a worker decodes, to stop it when it is not wanted.
    std::shared_ptr<imaging::StopFlag> pictureInHand;
    std::size_t decoding = 0;      // whole pictures in a worker's hands
    std::vector<MakeJob> inHand;   // taken by a worker, its result not yet taken back
    std::deque<MadeThumbnail> madeThumbnails;
    std::vector<DecodedPicture> decodedPictures;

    // Under the lock; nothing once the maker is gone, whose window may be too.
    void announce() {
        if (!announced && !stopping.requested()) announced = PostMessageA(window, message, 0, 0) != FALSE;
    }
};

ThumbnailMaker::ThumbnailMaker(HWND window, UINT message, unsigned threads, const imaging::Palette& palette,
                               RenderPicture render)
    : shared_(std::make_shared<Shared>()) {
    shared_->window = window;
    shared_->message = message;
    shared_->palette = palette;
    shared_->render = std::move(render);
    for (unsigned i = 0; i < std::max(1u, threads); ++i) std::thread(&ThumbnailMaker::work, shared_).detach();
}

ThumbnailMaker::~ThumbnailMaker() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stopping.request();
        if (shared_->pictureInHand) shared_->pictureInHand->request();
        shared_->queue.clear();
        shared_->pictures.clear();
    }
    shared_->wake.notify_all();
}

void ThumbnailMaker::replaceQueue(std::vector<MakeJob> jobs) {
    Shared& s = *shared_;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.queue.clear();
        for (MakeJob& job : jobs) {
            const bool taken = std::any_of(s.inHand.begin(), s.inHand.end(), [&](const MakeJob& j) { return sameJob(j, job); });
            if (!taken) s.queue.push_back(std::move(job));
        }
    }
    s.wake.notify_all();
}

void ThumbnailMaker::requestPicture(unsigned request, const std::string& path, imaging::Size box,
                                    imaging::Rgb background) {
    Shared& s = *shared_;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Only the latest picture asked for is still wanted.
        if (s.pictureInHand) s.pictureInHand->request();
        s.pictures.clear();
        s.pictures.push_back({request, path, box, background, std::make_shared<imaging::StopFlag>()});
    }
    s.wake.notify_one();
}

void ThumbnailMaker::cancelPicture() {
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.pictureInHand) s.pictureInHand->request();
    s.pictures.clear();
}

std::vector<MadeThumbnail> ThumbnailMaker::takeThumbnails(std::size_t most) {
    Shared& s = *shared_;
    std::vector<MadeThumbnail> taken;
    std::size_t freed = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        const std::size_t roomBefore = kMostUntaken - std::min(kMostUntaken, s.madeThumbnails.size());
        while (!s.madeThumbnails.empty() && taken.size() < most) {
            taken.push_back(std::move(s.madeThumbnails.front()));
            s.madeThumbnails.pop_front();
        }
        freed = kMostUntaken - std::min(kMostUntaken, s.madeThumbnails.size()) - roomBefore;
        // Those left are the caller's to come back for.
        if (s.madeThumbnails.empty()) s.announced = false;
        for (const MadeThumbnail& made : taken) {
            auto held = std::find_if(s.inHand.begin(), s.inHand.end(), [&](const MakeJob& j) { return sameJob(j, made.job); });
            if (held != s.inHand.end()) s.inHand.erase(held);
        }
    }
    // A take matters only to workers held by the untaken thumbnails: one
    // goes on for each place it freed below the limit.  Waking them all
    // each time would cost every worker a round trip for each thumbnail.
    for (std::size_t i = 0; i < freed; ++i) s.wake.notify_one();
    return taken;
}

std::vector<DecodedPicture> ThumbnailMaker::takePictures() {
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<DecodedPicture> taken;
    taken.swap(s.decodedPictures);
    s.announced = false;
    return taken;
}

std::size_t ThumbnailMaker::outstanding() const {
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.queue.size() + s.pictures.size() + s.inHand.size() + s.decoding;
}

std::size_t ThumbnailMaker::inHand() const {
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.inHand.size();
}

void ThumbnailMaker::work(std::shared_ptr<Shared> shared) {
    Shared& s = *shared;
    try {
        // Each worker has its own decoders and its own session with the
        // imaging component.
        imaging::Decoder decoder;
        std::unique_lock<std::mutex> lock(s.mutex);
        for (;;) {
            s.wake.wait(lock, [&] {
                return s.stopping.requested() || !s.pictures.empty() ||
                       (!s.queue.empty() && s.madeThumbnails.size() < kMostUntaken);
            });
            if (s.stopping.requested()) return;
            if (!s.pictures.empty()) {
                PictureRequest request = std::move(s.pictures.front());
                s.pictures.pop_front();
                s.pictureInHand = request.stop;
                ++s.decoding;
                lock.unlock();
                DecodedPicture decoded;
                try {
                    decoded = decodePicture(decoder, request.path, request.box, request.background, *request.stop);
                } catch (const std::bad_alloc&) {
                    decoded = DecodedPicture();
                    decoded.path = request.path;
                    decoded.problem = "not enough memory";
                } catch (...) {
                    decoded = DecodedPicture();
                    decoded.path = request.path;
                    decoded.problem = "the decoder failed";
                }
                decoded.request = request.request;
                lock.lock();
                if (s.pictureInHand == request.stop) s.pictureInHand.reset();
                --s.decoding;
                if (!request.stop->requested()) s.decodedPictures.push_back(std::move(decoded));
            } else {
                MakeJob job = std::move(s.queue.front());
                s.queue.pop_front();
                s.inHand.push_back(job);
                // Heard too: the window's progress counts the thumbnails in hand.
                s.announce();
                lock.unlock();
                MadeThumbnail made;
                made.job = job;
                try {
                    made.rendered = s.render(decoder, job.picture, s.palette, s.stopping);
                    // Looked at again once decoded: a picture replaced meanwhile
                    // (as editors save, by a rename over it) may have been read
                    // old, new or mixed, and is made again.  One deleted (its
                    // open file still reads) gets no thumbnail: it would be left
                    // without a picture.
                    made.after = stampNow(job.picture);
                    if (made.rendered.ok && !made.after) {
                        made.rendered.ok = false;
                        made.rendered.reason = "deleted while its thumbnail was being made";
                    }
                } catch (const std::bad_alloc&) {
                    made.rendered = imaging::Rendered();
                    made.rendered.reason = "not enough memory";
                } catch (...) {
                    // As glim make says it: the picture is not left in hand
                    // with its worker gone.
                    made.rendered = imaging::Rendered();
                    made.rendered.reason = "the decoder failed";
                }
                lock.lock();
                if (s.stopping.requested()) return;
                s.madeThumbnails.push_back(std::move(made));
            }
            s.announce();
        }
    } catch (const std::exception&) {
        // Nothing may leave a worker.  Without memory even for its
        // bookkeeping, this worker ends; the others go on.
    }
}

}  // namespace glimview
