// Holder<Traits>: the one owner of one thing that must be let go (a handle,
// an interface pointer, a block of memory), letting it go when the owner
// goes or takes another.  Traits says what is held:
//
//     struct FileTraits {
//         using Handle = HFILE;
//         static Handle none() { return HFILE_ERROR; }                 // holds nothing
//         static bool holds(Handle file) { return file != HFILE_ERROR; }   // something to let go
//         static void release(Handle file) { _lclose(file); }
//     };
//     glim::Holder<FileTraits> file(_lopen(path, OF_READ));
//
// or, for a handle that is null when it holds nothing,
//
//     struct PenTraits : glim::NullMeansNone<HPEN> {
//         static void release(Handle pen) { DeleteObject(pen); }
//     };
//
// Portable and header-only: the DLL's holders (holders.h) and the hosts'
// are made from it; it calls nothing itself and throws nothing.
#ifndef GLIM_HOLDER_H
#define GLIM_HOLDER_H

namespace glim {

// What most traits share: a handle that is null when it holds nothing.
// Such traits add release alone.
template <typename H>
struct NullMeansNone {
    using Handle = H;
    static Handle none() { return nullptr; }
    static bool holds(Handle handle) { return handle != nullptr; }
};

template <typename Traits>
class Holder {
public:
    using Handle = typename Traits::Handle;

    Holder() : handle_(Traits::none()) {}
    explicit Holder(Handle handle) : handle_(handle) {}
    ~Holder() { reset(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    Holder(Holder&& other) noexcept : handle_(other.release()) {}
    Holder& operator=(Holder&& other) noexcept {
        reset(other.release());
        return *this;
    }

    explicit operator bool() const { return Traits::holds(handle_); }
    Handle get() const { return handle_; }
    // For a handle that is a pointer to an interface.
    Handle operator->() const { return handle_; }

    // Lets go of what is held and holds handle instead.
    void reset(Handle handle = Traits::none()) {
        const Handle old = handle_;
        handle_ = handle;
        if (Traits::holds(old)) Traits::release(old);
    }
    // Gives up what is held, unreleased, to the caller.
    Handle release() {
        const Handle handle = handle_;
        handle_ = Traits::none();
        return handle;
    }
    // Lets go of what is held; the address for a call that hands back a
    // new one through its argument.
    Handle* put() {
        reset();
        return &handle_;
    }

private:
    Handle handle_;
};

}  // namespace glim

#endif
