#include "wic.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "errors.h"
#include "wide.h"

namespace imaging {

namespace {

// The codecs' own reduced decoding.  Declared here because the mingw
// headers lack it; the layout is the one the component defines.
const IID kIidSourceTransform = {0x3b16811b, 0x6a43, 0x4ec9, {0xb7, 0x13, 0x3d, 0x5a, 0x0c, 0x13, 0xb9, 0x40}};
struct SourceTransform : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height, WICPixelFormatGUID* format,
                                                 WICBitmapTransformOptions transform, UINT stride, UINT bufferSize,
                                                 BYTE* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform, BOOL* supported) = 0;
};

// Rows per strip of a full-size decode: enough to keep the calls few, few
// enough that the strip stays small beside the decoder's own buffer.
constexpr UINT kStripRows = 64;

// The frame to take: the first, except in icons, which keep their largest
// image wherever it lies.
HRESULT chooseFrame(IWICBitmapDecoder* decoder, hosts::Com<IWICBitmapFrameDecode>& frame) {
    HRESULT hr = decoder->GetFrame(0, frame.put());
    if (FAILED(hr)) return hr;
    GUID container{};
    UINT count = 0;
    if (FAILED(decoder->GetContainerFormat(&container)) || container != GUID_ContainerFormatIco ||
        FAILED(decoder->GetFrameCount(&count)))
        return S_OK;
    UINT bestWidth = 0, bestHeight = 0;
    frame->GetSize(&bestWidth, &bestHeight);
    for (UINT i = 1; i < count; ++i) {
        hosts::Com<IWICBitmapFrameDecode> other;
        UINT w = 0, h = 0;
        if (FAILED(decoder->GetFrame(i, other.put())) || FAILED(other->GetSize(&w, &h))) continue;
        if (static_cast<unsigned long long>(w) * h > static_cast<unsigned long long>(bestWidth) * bestHeight) {
            bestWidth = w;
            bestHeight = h;
            frame.reset();
            decoder->GetFrame(i, frame.put());
        }
    }
    return frame ? S_OK : E_FAIL;
}

// Asks the codec for a reduced image at least samples times the fitted
// size.  False when the codec cannot reduce, or not far enough to be worth it.
bool decodeFrameReduced(IWICBitmapFrameDecode* frame, Size original, Size fitted, int samples,
                        std::vector<BYTE>& pixels, Size& reduced) {
    hosts::Com<SourceTransform> transform;
    if (FAILED(frame->QueryInterface(kIidSourceTransform, reinterpret_cast<void**>(transform.put())))) return false;
    const long long wanted[2] = {static_cast<long long>(fitted.width) * samples,
                                 static_cast<long long>(fitted.height) * samples};
    if (wanted[0] >= original.width) return false;
    UINT w = static_cast<UINT>(wanted[0]), h = static_cast<UINT>(wanted[1]);
    if (FAILED(transform->GetClosestSize(&w, &h))) return false;
    if (w >= static_cast<UINT>(original.width) || w < wanted[0] || h < wanted[1]) return false;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(transform->GetClosestPixelFormat(&format))) return false;
    const bool withAlpha = format == GUID_WICPixelFormat32bppBGRA;
    const bool threeBytes = format == GUID_WICPixelFormat24bppBGR;
    if (!withAlpha && !threeBytes && format != GUID_WICPixelFormat32bppBGR) return false;
    const UINT bytesPerPixel = threeBytes ? 3 : 4;
    const UINT stride = (w * bytesPerPixel + 3) & ~3u;
    std::vector<BYTE> raw(static_cast<std::size_t>(stride) * h);
    if (FAILED(transform->CopyPixels(nullptr, w, h, &format, WICBitmapTransformRotate0, stride,
                                     static_cast<UINT>(raw.size()), raw.data())))
        return false;
    pixels.assign(static_cast<std::size_t>(w) * h * 4, 255);
    for (UINT y = 0; y < h; ++y) {
        const BYTE* from = &raw[static_cast<std::size_t>(y) * stride];
        BYTE* to = &pixels[static_cast<std::size_t>(y) * w * 4];
        for (UINT x = 0; x < w; ++x, from += bytesPerPixel, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            if (withAlpha) to[3] = from[3];
        }
    }
    reduced = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// Why a picture could not be opened or its pixels decoded.  The codecs
// report a picture that breaks off in its data as a bare failure, some as
// soon as it is opened, since they decode it whole then.
std::string describeDecoding(HRESULT result) {
    if (result == E_FAIL) return "the file is damaged or incomplete (its picture data cannot be decoded)";
    return hosts::errorText(result);
}

// A picture as the component decodes it.
class WicSource : public Source {
public:
    // The decoder is kept: its frame's pixels stay readable only while it lives.
    WicSource(IWICImagingFactory* factory, hosts::Com<IWICBitmapDecoder>&& decoder, hosts::Com<IWICBitmapFrameDecode>&& frame,
              Size original)
        : factory_(factory), decoder_(std::move(decoder)), frame_(std::move(frame)), original_(original) {}

    Size size() const override { return original_; }

    // Claimed by the caller before opening: the component decodes much of
    // a picture as it opens it, before its size is known here.
    std::uint64_t memoryNeeded(Size, int) const override { return 0; }

    Scaled scaleTo(Size fitted, int samples, Rgb background, const StopFlag& stop) override {
        Scaled scaled;
        std::vector<std::uint8_t> reducedPixels;
        Size reduced{};
        if (decodeFrameReduced(frame_.get(), original_, fitted, samples, reducedPixels, reduced)) {
            BoxScaler scaler(reduced, fitted, background);
            scaler.addRows(reducedPixels.data(), reduced.height, static_cast<std::ptrdiff_t>(reduced.width) * 4);
            scaled.rgb = scaler.result();
            scaled.reduced = true;
            scaled.decoded = reduced;
            return scaled;
        }
        BoxScaler scaler(original_, fitted, background);
        scaled.reason = decodeInto(scaler, stop);
        if (scaled.reason.empty()) scaled.rgb = scaler.result();
        scaled.conclusive = scaled.reason == kStoppedReason;
        scaled.decoded = original_;
        return scaled;
    }

private:
    // Every row at full size, top first, handed to scaler a strip at a
    // time until stop is requested.  Empty when all were decoded, otherwise
    // why not.
    std::string decodeInto(BoxScaler& scaler, const StopFlag& stop) {
        hosts::Com<IWICFormatConverter> converter;
        HRESULT hr = factory_->CreateFormatConverter(converter.put());
        if (SUCCEEDED(hr))
            hr = converter->Initialize(frame_.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                       0.0, WICBitmapPaletteTypeCustom);
        if (FAILED(hr)) return hosts::errorText(hr);
        if (static_cast<std::uint64_t>(original_.width) * 4 * kStripRows > 0x7FFFFFFFu)
            return "a picture too wide to be read a strip of rows at a time";
        const UINT width = static_cast<UINT>(original_.width), height = static_cast<UINT>(original_.height);
        const UINT stride = width * 4;
        std::vector<BYTE> strip(static_cast<std::size_t>(stride) * kStripRows);
        for (UINT y = 0; y < height; y += kStripRows) {
            if (stop.requested()) return kStoppedReason;
            const UINT rows = height - y < kStripRows ? height - y : kStripRows;
            WICRect rect{0, static_cast<INT>(y), static_cast<INT>(width), static_cast<INT>(rows)};
            hr = converter->CopyPixels(&rect, stride, stride * rows, strip.data());
            if (FAILED(hr)) return describeDecoding(hr);
            scaler.addRows(strip.data(), static_cast<int>(rows), stride);
        }
        return std::string();
    }

    IWICImagingFactory* factory_;
    hosts::Com<IWICBitmapDecoder> decoder_;
    hosts::Com<IWICBitmapFrameDecode> frame_;
    Size original_;
};

}  // namespace

Wic::Wic() {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    comJoined_ = SUCCEEDED(hr);
    if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) {
        failure_ = "COM cannot be started: " + hosts::errorText(hr);
        return;
    }
    hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                          reinterpret_cast<void**>(factory_.put()));
    if (FAILED(hr)) failure_ = "the imaging component is not available: " + hosts::errorText(hr);
}

Wic::~Wic() {
    factory_.reset();
    if (comJoined_) CoUninitialize();
}

Opened openThroughWic(const Wic& wic, const std::string& path) {
    Opened opened;
    if (!wic.factory()) {
        opened.reason = wic.failure();
        return opened;
    }
    hosts::Com<IWICBitmapDecoder> decoder;
    HRESULT hr = wic.factory()->CreateDecoderFromFilename(hosts::wide(path).c_str(), nullptr, GENERIC_READ,
                                                          WICDecodeMetadataCacheOnDemand, decoder.put());
    hosts::Com<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(hr)) hr = chooseFrame(decoder.get(), frame);
    UINT width = 0, height = 0;
    if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
    if (FAILED(hr)) {
        opened.reason = describeDecoding(hr);
        return opened;
    }
    // Sizes past what an int holds are reported as the largest one.
    const Size original{static_cast<int>(width > 0x7FFFFFFFu ? 0x7FFFFFFFu : width),
                        static_cast<int>(height > 0x7FFFFFFFu ? 0x7FFFFFFFu : height)};
    opened.source.reset(new WicSource(wic.factory(), std::move(decoder), std::move(frame), original));
    return opened;
}

}  // namespace imaging
