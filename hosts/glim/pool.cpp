#include "pool.h"

#include <windows.h>

#include "pool_order.h"

namespace glimcommand {

namespace {

class ReadHandle {
public:
    explicit ReadHandle(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}
    ~ReadHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// A file that cannot be read costs nothing to decode: the decoder finds
// out at once and says why.
double costOfFile(const std::string& path, std::vector<std::uint8_t>& buffer) {
    ReadHandle file(path);
    LARGE_INTEGER size;
    if (file.get() == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.get(), &size)) return 0;
    DWORD read = 0;
    if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) read = 0;
    return expectedCost(readHeader(buffer.data(), read), static_cast<std::uint64_t>(size.QuadPart));
}

}  // namespace

RenderPool::RenderPool(const std::vector<std::string>& paths, const imaging::Palette& palette, unsigned threads)
    : paths_(paths), palette_(palette), costs_(paths.size()), estimating_(threads) {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

RenderPool::~RenderPool() {
    for (std::thread& t : workers_) t.join();
}

Outcome RenderPool::next() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !done_.empty(); });
    Outcome outcome = std::move(done_.front());
    done_.pop_front();
    return outcome;
}

// The last worker done with the costs puts the pictures in order.
void RenderPool::estimateCosts() {
    std::vector<std::uint8_t> buffer(kHeaderBytes);
    for (std::size_t i; (i = nextCost_++) < paths_.size();) costs_[i] = costOfFile(paths_[i], buffer);
    std::unique_lock<std::mutex> lock(mutex_);
    if (--estimating_ == 0) {
        order_ = costliestFirst(costs_);
        ordered_.notify_all();
    } else {
        ordered_.wait(lock, [this] { return estimating_ == 0; });
    }
}

void RenderPool::work() {
    imaging::Decoder decoder;
    estimateCosts();
    for (;;) {
        const std::size_t taken = next_++;
        if (taken >= order_.size()) return;
        const std::size_t index = order_[taken];
        Outcome outcome{index, decoder.render(paths_[index], palette_)};
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(std::move(outcome));
        ready_.notify_one();
    }
}

}  // namespace glimcommand
