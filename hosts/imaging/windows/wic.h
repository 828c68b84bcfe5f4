// The Windows Imaging Component: one thread's session with it, and the
// decoder that reads every picture format the component knows.
#ifndef GLIM_HOSTS_WIC_H
#define GLIM_HOSTS_WIC_H

#include <windows.h>
#include <wincodec.h>

#include <string>

#include "handles.h"
#include "source.h"

namespace imaging {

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
    hosts::Com<IWICImagingFactory> factory_;
    std::string failure_;
};

// The picture at path opened through the component.
Opened openThroughWic(const Wic& wic, const std::string& path);

}  // namespace imaging

#endif
