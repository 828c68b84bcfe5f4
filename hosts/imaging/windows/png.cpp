/*
 * Saves a canvas as an enlarged PNG. savePng repacks the pixels into 24-bit rows, encodePng has
 * WIC encode them in memory, the text chunks are added to those bytes, and writeWholeFile puts the
 * result on disk. The first failure ends the save with its reason, so path is not touched until
 * the complete file is ready in memory.
 */
#include "png.h"

#include <cstring>
#include <vector>

#include "errors.h"
#include "handles.h"
#include "pngtext.h"
#include "wic.h"

namespace imaging {

namespace {

// The encoded file in memory, so that it is written to disk in one piece
// by calls whose failures say why.
std::string encodePng(IWICImagingFactory* factory, std::vector<BYTE>& bgr, int width, int height, int stride,
                      std::vector<std::uint8_t>& png) {
    hosts::Com<IStream> stream;
    hosts::Com<IWICBitmapEncoder> encoder;
    hosts::Com<IWICBitmapFrameEncode> frame;
    // Each later step runs only while hr is a success, so the first failure is the one reported.
    // TRUE makes the stream free its memory on its last release, which is why the bytes are copied
    // out below.
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.put(), nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    // SetPixelFormat writes back the format the encoder settled on; with any other, the blue,
    // green, red rows would be misread.
    if (SUCCEEDED(hr) && format != GUID_WICPixelFormat24bppBGR) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(stride), static_cast<UINT>(bgr.size()),
                                bgr.data());
    // The frame has to be committed before the encoder that holds it.
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    STATSTG status{};
    // The length comes from the stream, as the memory block behind it may be larger than what was
    // written.
    if (SUCCEEDED(hr)) hr = stream->Stat(&status, STATFLAG_NONAME);
    HGLOBAL memory = nullptr;
    if (SUCCEEDED(hr)) hr = GetHGlobalFromStream(stream.get(), &memory);
    if (FAILED(hr)) return "cannot be encoded: " + hosts::errorText(hr);
    const void* bytes = GlobalLock(memory);
    if (!bytes) return "cannot be encoded: " + hosts::errorText(HRESULT_FROM_WIN32(GetLastError()));
    const std::size_t size = static_cast<std::size_t>(status.cbSize.QuadPart);
    png.assign(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size);
    GlobalUnlock(memory);
    return std::string();
}

std::string writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    hosts::KernelHandle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return "cannot be created: " + hosts::errorText(HRESULT_FROM_WIN32(GetLastError()));
    DWORD written = 0;
    const BOOL wrote = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Taken at once, before closing the file can replace it.
    DWORD error = wrote ? ERROR_SUCCESS : GetLastError();
    // A short write still reports success, so the count is checked too.
    if (wrote && written != bytes.size()) error = ERROR_DISK_FULL;
    // A write the system put off may fail only as the file is closed.
    if (!CloseHandle(file.release()) && error == ERROR_SUCCESS) error = GetLastError();
    if (error == ERROR_SUCCESS) return std::string();
    // The file was opened without sharing, so it can be deleted only now that its handle is
    // closed.
    DeleteFileA(path.c_str());
    return "cannot be written: " + hosts::errorText(HRESULT_FROM_WIN32(error));
}

}  // namespace

std::string savePng(const std::string& path, const Canvas& canvas, int scale, const std::vector<PngText>& texts) {
    // The copy below steps four bytes a pixel.
    if (canvas.bitsPerPixel() != 32) return "only a 32-bit canvas is saved";
    Wic wic;
    if (!wic.factory()) return wic.failure();

    // Rows of blue, green, red, each pixel repeated scale times both ways.
    GdiFlush();
    const int width = canvas.width() * scale, height = canvas.height() * scale;
    // Rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes and gets 16.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> bgr(static_cast<std::size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
        // At scale 3, output rows 0 to 2 all come from canvas row 0, and columns likewise.
        const BYTE* from = canvas.row(y / scale);
        BYTE* to = &bgr[static_cast<std::size_t>(y) * stride];
        // Three of the four bytes are copied; the fourth is dropped.
        for (int x = 0; x < width; ++x) std::memcpy(to + 3 * x, from + 4 * (x / scale), 3);
    }

    std::vector<std::uint8_t> png;
    std::string problem = encodePng(wic.factory(), bgr, width, height, stride, png);
    if (!problem.empty()) return problem;
    for (const PngText& text : texts)
        if (!addTextChunk(png, text.keyword, text.text)) return "cannot be encoded: text chunk " + text.keyword;
    return writeWholeFile(path, png);
}

}  // namespace imaging
