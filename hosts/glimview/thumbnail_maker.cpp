// The one file of the browser that decodes: thumbnails are rendered by the
// hosts' imaging library exactly as glim make renders them.
#include "thumbnail_maker.h"

#include <algorithm>

#include "wic.h"

namespace glimview {

namespace {

using imaging::Com;

DecodedPicture decodePicture(IWICImagingFactory* factory, const std::string& path, int boundWidth, int boundHeight) {
    DecodedPicture out;
    out.path = path;
    if (!factory) {
        out.problem = "the imaging component is not available";
        return out;
    }
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    HRESULT hr = factory->CreateDecoderFromFilename(imaging::widen(path).c_str(), nullptr, GENERIC_READ,
                                                    WICDecodeMetadataCacheOnDemand, decoder.put());
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.put());
    UINT width = 0, height = 0;
    if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
    if (FAILED(hr) || width == 0 || height == 0) {
        out.problem = FAILED(hr) ? imaging::describe(hr) : "the picture has no pixels";
        return out;
    }
    out.originalWidth = static_cast<int>(width);
    out.originalHeight = static_cast<int>(height);
    // Decoded no larger than the bound: the view only ever shrinks it further.
    imaging::Size target = {out.originalWidth, out.originalHeight};
    if (target.width > boundWidth || target.height > boundHeight) {
        const double scale = std::min(static_cast<double>(boundWidth) / width, static_cast<double>(boundHeight) / height);
        target = {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
    }
    Com<IWICBitmapScaler> scaler;
    Com<IWICFormatConverter> converter;
    hr = factory->CreateBitmapScaler(scaler.put());
    if (SUCCEEDED(hr))
        hr = scaler->Initialize(frame.get(), static_cast<UINT>(target.width), static_cast<UINT>(target.height),
                                WICBitmapInterpolationModeFant);
    if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(converter.put());
    if (SUCCEEDED(hr))
        hr = converter->Initialize(scaler.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    const UINT stride = static_cast<UINT>(target.width) * 4;
    out.pixels.resize(static_cast<std::size_t>(stride) * target.height);
    if (SUCCEEDED(hr))
        hr = converter->CopyPixels(nullptr, stride, static_cast<UINT>(out.pixels.size()), out.pixels.data());
    if (FAILED(hr)) {
        out.pixels.clear();
        out.problem = imaging::describe(hr);
        return out;
    }
    out.width = target.width;
    out.height = target.height;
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

void ThumbnailMaker::requestPicture(unsigned request, const std::string& path, int width, int height) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the latest picture asked for is still wanted.
        pictures_.clear();
        pictures_.push_back({request, path, width, height});
    }
    wake_.notify_one();
}

std::vector<MadeThumbnail> ThumbnailMaker::takeThumbnails() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<MadeThumbnail> taken;
    taken.swap(madeThumbnails_);
    for (const MadeThumbnail& made : taken) {
        auto held = std::find_if(inHand_.begin(), inHand_.end(), [&](const MakeJob& j) {
            return j.generation == made.job.generation && j.index == made.job.index && j.picture == made.job.picture;
        });
        if (held != inHand_.end()) inHand_.erase(held);
    }
    return taken;
}

std::vector<DecodedPicture> ThumbnailMaker::takePictures() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<DecodedPicture> taken;
    taken.swap(decodedPictures_);
    return taken;
}

std::size_t ThumbnailMaker::outstanding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + pictures_.size() + inHand_.size() + decoding_;
}

void ThumbnailMaker::announce() { PostMessageA(window_, message_, 0, 0); }

void ThumbnailMaker::work() {
    // Each worker has its own decoders and its own session with the imaging
    // component, for the whole pictures.
    imaging::Decoder thumbnails;
    const imaging::Wic wic;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty() || !pictures_.empty(); });
        if (stopping_) return;
        if (!pictures_.empty()) {
            PictureRequest request = pictures_.front();
            pictures_.pop_front();
            ++decoding_;
            lock.unlock();
            DecodedPicture decoded = decodePicture(wic.factory(), request.path, request.width, request.height);
            decoded.request = request.request;
            lock.lock();
            decodedPictures_.push_back(std::move(decoded));
            --decoding_;
        } else {
            MakeJob job = std::move(queue_.front());
            queue_.pop_front();
            inHand_.push_back(job);
            lock.unlock();
            MadeThumbnail made;
            made.rendered = thumbnails.render(job.picture, palette_);
            made.job = std::move(job);
            lock.lock();
            madeThumbnails_.push_back(std::move(made));
        }
        announce();
    }
}

}  // namespace glimview
