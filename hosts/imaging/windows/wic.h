// The Windows Imaging Component: one thread's session with it, and the
// decoder that reads every picture format the component knows.
#ifndef GLIM_HOSTS_WIC_H
#define GLIM_HOSTS_WIC_H

#include <windows.h>
#include <wincodec.h>

#include <string>

#include "source.h"

namespace imaging {

// A COM interface pointer that releases what it holds.
template <typename T>
class Com {
public:
    Com() = default;
    ~Com() { reset(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Com(Com&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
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

// One thread's use of the component: it joins the thread to COM and keeps
// its own factory, so threads share nothing.
class Wic {
public:
    Wic();
    ~Wic();
    Wic(const Wic&) = delete;
    Wic& operator=(const Wic&) = delete;

    // Null when the component cannot be used; failure() says why.
    IWICImagingFactory* factory() const { return factory_.get(); }
    const std::string& failure() const { return failure_; }

private:
    bool comJoined_ = false;
    Com<IWICImagingFactory> factory_;
    std::string failure_;
};

// The picture at path opened through the component.
Opened openThroughWic(const Wic& wic, const std::string& path);

// A short reason for a failed call of the component or the system.
std::string describe(HRESULT result);

std::wstring widen(const std::string& text);

}  // namespace imaging

#endif
