/*
 * Copies a canvas, enlarged by whole pixels, into a 24-bit buffer and has the Windows Imaging
 * Component encode that as PNG. Pending GDI drawing is flushed before the canvas rows are read,
 * because GDI may still hold it in a batch.
 */
#include "png.h"

#include <cstring>
#include <vector>

#include "wic.h"

namespace imaging {

std::string savePng(const std::string& path, const Canvas& canvas, int scale) {
    if (canvas.bitsPerPixel() != 32) return "only a 32-bit canvas is saved";
    // Declared before the stream, encoder and frame, so it is destroyed after them.
    Wic wic;
    if (!wic.factory()) return wic.failure();

    // Rows of blue, green, red, each pixel repeated scale times both ways.
    GdiFlush();
    const int width = canvas.width() * scale, height = canvas.height() * scale;
    // Rounds each row up to a multiple of 4 bytes: a width of 5 needs 15 and gets 16.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> bgr(static_cast<std::size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
        const BYTE* from = canvas.row(y / scale);
        BYTE* to = &bgr[static_cast<std::size_t>(y) * stride];
        // Integer division repeats the pixels: at scale 3, x from 0 to 2 reads column 0. Copying 3
        // of the 4 bytes drops the fourth.
        for (int x = 0; x < width; ++x) std::memcpy(to + 3 * x, from + 4 * (x / scale), 3);
    }

    Com<IWICStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    HRESULT hr = wic.factory()->CreateStream(stream.put());
    if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(widen(path).c_str(), GENERIC_WRITE);
    if (FAILED(hr)) return "cannot be created: " + describe(hr);
    hr = wic.factory()->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.put(), nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    // SetPixelFormat may succeed yet put another format into its argument. The buffer is laid out
    // for 24-bit BGR, so any other would misread it.
    if (SUCCEEDED(hr) && format != GUID_WICPixelFormat24bppBGR) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(stride), static_cast<UINT>(bgr.size()),
                                bgr.data());
    // The frame has to be committed before the encoder, whose commit finishes the file.
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    if (FAILED(hr)) return "cannot be written: " + describe(hr);
    return std::string();
}

}  // namespace imaging
