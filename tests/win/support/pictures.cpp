/*
 * Reads picture files through WIC for the tests: the pixels, the size alone, or the list of
 * extensions that WIC's decoders claim. Both picture readers go through openFirstFrame, which
 * chains factory, decoder and first frame and stops at the first failure; the pixel reader then
 * puts a format converter behind the frame. A failure shows only as an empty or 0 x 0 result.
 */
#include "pictures.h"

#include <windows.h>
#include <wincodec.h>

#include <cwchar>
#include <utility>

#include "files.h"
#include "formats.h"
#include "wic.h"
#include "wide.h"

using imaging::Wic;

namespace {

bool openFirstFrame(const Wic& wic, const std::string& path, hosts::Com<IWICBitmapDecoder>& decoder,
                    hosts::Com<IWICBitmapFrameDecode>& frame) {
    // The && chain sets the order: decoder is dereferenced only once CreateDecoderFromFilename has
    // filled it.
    return wic.factory() &&
           SUCCEEDED(wic.factory()->CreateDecoderFromFilename(hosts::wide(path).c_str(), nullptr, GENERIC_READ,
                                                              WICDecodeMetadataCacheOnDemand, decoder.put())) &&
           SUCCEEDED(decoder->GetFrame(0, frame.put()));
}

}  // namespace

Picture decodePicture(const std::string& path) {
    Picture picture;
    // Declared before the interfaces, so it is destroyed after they have been released.
    const Wic wic;
    hosts::Com<IWICBitmapDecoder> decoder;
    hosts::Com<IWICBitmapFrameDecode> frame;
    hosts::Com<IWICFormatConverter> converter;
    if (!openFirstFrame(wic, path, decoder, frame) || FAILED(wic.factory()->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)))
        return picture;
    UINT w = 0, h = 0;
    converter->GetSize(&w, &h);
    // Rows are padded to multiples of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
    const UINT stride = (w * 3 + 3) & ~3u;
    std::vector<BYTE> bgr(static_cast<std::size_t>(stride) * h);
    if (FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(bgr.size()), bgr.data()))) return picture;
    // Set only after the copy succeeded, so each failure above returns 0 x 0 without pixels.
    picture.width = static_cast<int>(w);
    picture.height = static_cast<int>(h);
    picture.pixels.reserve(static_cast<std::size_t>(w) * h);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            const BYTE* at = &bgr[static_cast<std::size_t>(y) * stride + 3 * x];
            // The converter delivers blue, green, red; Rgb is filled red first.
            picture.pixels.push_back({at[2], at[1], at[0]});
        }
    return picture;
}

imaging::Size pictureSize(const std::string& path) {
    const Wic wic;
    hosts::Com<IWICBitmapDecoder> decoder;
    hosts::Com<IWICBitmapFrameDecode> frame;
    UINT w = 0, h = 0;
    if (!openFirstFrame(wic, path, decoder, frame) || FAILED(frame->GetSize(&w, &h))) return {0, 0};
    return {static_cast<int>(w), static_cast<int>(h)};
}

std::vector<std::string> enumeratedDecoderExtensions() {
    std::vector<std::string> extensions;
    const Wic wic;
    hosts::Com<IEnumUnknown> components;
    if (!wic.factory() ||
        FAILED(wic.factory()->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault, components.put())))
        return extensions;
    for (;;) {
        hosts::Com<IUnknown> component;
        ULONG fetched = 0;
        // Next answers S_FALSE, which is no error code, when nothing is left, so the test is
        // against S_OK rather than with FAILED.
        if (components->Next(1, component.put(), &fetched) != S_OK || fetched != 1) break;
        hosts::Com<IWICBitmapCodecInfo> info;
        if (FAILED(component->QueryInterface(IID_IWICBitmapCodecInfo, reinterpret_cast<void**>(info.put())))) continue;
        WCHAR list[512] = L"";
        UINT length = 0;
        if (FAILED(info->GetFileExtensions(512, list, &length))) continue;
        for (std::string& extension : imaging::splitExtensions(hosts::utf8(list, wcslen(list))))
            extensions.push_back(std::move(extension));
    }
    return extensions;
}
