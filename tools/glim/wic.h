// Pictures in and out through the Windows Imaging Component.
#ifndef GLIM_TOOL_WIC_H
#define GLIM_TOOL_WIC_H

#include <windows.h>
#include <wincodec.h>

#include <string>
#include <vector>

#include "imaging.h"

namespace glimtool {

// A COM interface pointer that releases what it holds.
template <typename T>
class Com {
public:
    Com() = default;
    ~Com() { reset(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    T** put() {
        reset();
        return &p_;
    }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

// What became of one picture.
struct Rendered {
    bool ok = false;
    std::string reason;      // why not, when not ok
    Size original{0, 0};
    Placement placement{0, 0, 0, 0};
    bool scaledDecoding = false;   // the codec handed over a reduced image
    IndexImage image{};
};

// One thread's access to the imaging component: it joins the thread to
// COM and keeps its own factory, so workers share nothing.
class Imaging {
public:
    Imaging();
    ~Imaging();
    Imaging(const Imaging&) = delete;
    Imaging& operator=(const Imaging&) = delete;

    // Empty when the component can be used; otherwise why not.
    const std::string& failure() const { return failure_; }

    // Decodes the picture at path and renders its thumbnail image.
    Rendered render(const std::string& path, const Palette& palette);

    // Writes width x height pixels of blue, green, red (top row first,
    // stride bytes apart) as a PNG file.  Empty on success, else why not.
    std::string savePng(const std::string& path, const BYTE* bgr, int width, int height, int stride);

private:
    bool comJoined_ = false;
    Com<IWICImagingFactory> factory_;
    std::string failure_;
};

// A short reason for a failed call of the imaging component or the system.
std::string describe(HRESULT result);

std::wstring widen(const std::string& text);

}  // namespace glimtool

#endif
