// A request to stop decoding, made on one thread and seen on the thread
// that decodes where it may stop: between strips of rows, and while it
// waits for memory.  Portable: no Windows call.
#ifndef GLIM_HOSTS_STOP_H
#define GLIM_HOSTS_STOP_H

#include <atomic>

namespace imaging {

class StopFlag {
public:
    StopFlag() = default;
    virtual ~StopFlag() = default;
    StopFlag(const StopFlag&) = delete;
    StopFlag& operator=(const StopFlag&) = delete;

    void request() { requested_.store(true, std::memory_order_relaxed); }
    // Virtual so that a test can say when a decoder, looking at it between
    // strips, is to find it set.
    virtual bool requested() const { return requested_.load(std::memory_order_relaxed); }

    // A flag nobody sets, for decoding that is never stopped.
    static const StopFlag& never();

private:
    std::atomic<bool> requested_{false};
};

// The reason a decoder gives when it stopped because it was asked to.
extern const char kStoppedReason[];

}  // namespace imaging

#endif
