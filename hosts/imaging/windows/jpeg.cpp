#include "jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg's memory comes from here instead of its own module (jmemnobs,
// which these definitions keep out of the link): objects of a picture
// that are large enough for the system to map them afresh each time come
// from the arena the decompressor's memory names, when it names one, so
// that they stay mapped between pictures; the rest from the heap.  libjpeg
// zeroes the coefficient buffers itself before use and hands back each
// object with the size it asked for.  Every array is kept in memory, but
// for a progressive picture read only as far as its first scans: there
// libjpeg is offered a small window onto each coefficient array, and what
// lies outside the window is kept compactly (CompactBlocks), since those
// scans fill in one coefficient of the 64 of each block.
namespace {

constexpr std::size_t kArenaObject = 256 * 1024;
// What libjpeg's memory manager adds to an object it asks for: its header
// and the room to align the object, well under this.
constexpr std::uint64_t kLargeObjectHeader = 128;
// The memory offered to libjpeg for the windows onto the coefficient
// arrays of a picture kept compactly; it takes at least the rows its
// accesses need at once, whatever it is offered.
constexpr std::size_t kCoefficientWindow = 1 << 20;
// The rows of blocks libjpeg-turbo accesses at once in a progressive
// picture, in iMCU rows: those block smoothing looks at.
constexpr int kSmoothingRows = 5;

// The methods at the start of libjpeg's backing_store_info (jmemsys.h,
// which libjpeg does not install), which opening a store fills in.
struct BackingStore;
typedef BackingStore* backing_store_ptr;
struct BackingStore {
    void (*read_backing_store)(j_common_ptr info, backing_store_ptr store, void* to, long offset, long bytes);
    void (*write_backing_store)(j_common_ptr info, backing_store_ptr store, void* from, long offset, long bytes);
    void (*close_backing_store)(j_common_ptr info, backing_store_ptr store);
};

// Where a decompressor's memory comes from: client_data points to it.
struct LibjpegMemory {
    imaging::BlockArena* arena = nullptr;
    // Whether the coefficient arrays realized from now on are kept compactly.
    bool compactCoefficients = false;
    struct Store {
        backing_store_ptr owner;
        std::unique_ptr<imaging::CompactBlocks> blocks;
    };
    std::vector<Store> stores;
};

LibjpegMemory* memoryOf(j_common_ptr info) { return static_cast<LibjpegMemory*>(info->client_data); }

imaging::CompactBlocks* storeOf(j_common_ptr info, backing_store_ptr owner) {
    for (LibjpegMemory::Store& store : memoryOf(info)->stores)
        if (store.owner == owner) return store.blocks.get();
    return nullptr;
}

// A range of bytes of an array as whole blocks; false when it is not one.
bool asBlocks(long offset, long bytes, std::size_t& first, std::size_t& count) {
    constexpr long block = static_cast<long>(imaging::CompactBlocks::kBlockBytes);
    if (offset < 0 || bytes < 0 || offset % block || bytes % block) return false;
    first = static_cast<std::size_t>(offset / block);
    count = static_cast<std::size_t>(bytes / block);
    return true;
}

// The outcome of a store's call that cannot fail with an exception in
// libjpeg's frames: the error is taken once the call is left.
enum class StoreCall { Done, OutOfRange, OutOfMemory };

StoreCall storeBlocks(imaging::CompactBlocks* blocks, long offset, long bytes, const void* from) noexcept {
    std::size_t first, count;
    if (!blocks || !asBlocks(offset, bytes, first, count)) return StoreCall::OutOfRange;
    try {
        return blocks->store(first, count, from) ? StoreCall::Done : StoreCall::OutOfRange;
    } catch (const std::bad_alloc&) {
        return StoreCall::OutOfMemory;
    }
}

StoreCall openStore(LibjpegMemory* memory, backing_store_ptr owner, long bytes) noexcept {
    std::size_t first, count;
    if (!memory || !memory->compactCoefficients || !asBlocks(0, bytes, first, count)) return StoreCall::OutOfRange;
    try {
        memory->stores.push_back({owner, std::make_unique<imaging::CompactBlocks>(count)});
        return StoreCall::Done;
    } catch (const std::bad_alloc&) {
        return StoreCall::OutOfMemory;
    }
}

void failWith(j_common_ptr info, StoreCall call) {
    if (call == StoreCall::OutOfMemory) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    if (call == StoreCall::OutOfRange) ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
}

void readCompact(j_common_ptr info, backing_store_ptr owner, void* to, long offset, long bytes) {
    const imaging::CompactBlocks* blocks = storeOf(info, owner);
    std::size_t first, count;
    if (!blocks || !asBlocks(offset, bytes, first, count) || !blocks->load(first, count, to))
        failWith(info, StoreCall::OutOfRange);
}

void writeCompact(j_common_ptr info, backing_store_ptr owner, void* from, long offset, long bytes) {
    failWith(info, storeBlocks(storeOf(info, owner), offset, bytes, from));
}

void closeCompact(j_common_ptr info, backing_store_ptr owner) {
    std::vector<LibjpegMemory::Store>& stores = memoryOf(info)->stores;
    for (auto store = stores.begin(); store != stores.end(); ++store)
        if (store->owner == owner) {
            stores.erase(store);
            return;
        }
}

}  // namespace

extern "C" {

void* jpeg_get_small(j_common_ptr, std::size_t size) { return std::malloc(size); }

void jpeg_free_small(j_common_ptr, void* object, std::size_t) { std::free(object); }

void* jpeg_get_large(j_common_ptr info, std::size_t size) {
    const LibjpegMemory* memory = memoryOf(info);
    return memory && memory->arena && size >= kArenaObject ? memory->arena->take(size) : std::malloc(size);
}

void jpeg_free_large(j_common_ptr info, void* object, std::size_t size) {
    const LibjpegMemory* memory = memoryOf(info);
    if (memory && memory->arena && size >= kArenaObject)
        memory->arena->give(object);
    else
        std::free(object);
}

std::size_t jpeg_mem_available(j_common_ptr info, std::size_t, std::size_t most, std::size_t allocated) {
    const LibjpegMemory* memory = memoryOf(info);
    if (memory && memory->compactCoefficients) return kCoefficientWindow;
    const long limit = info->mem->max_memory_to_use;
    if (!limit) return most;
    return static_cast<std::size_t>(limit) > allocated ? static_cast<std::size_t>(limit) - allocated : 0;
}

// Called only for an array that a compact decoding keeps outside its window.
void jpeg_open_backing_store(j_common_ptr info, void* store, long bytes) {
    const backing_store_ptr owner = static_cast<backing_store_ptr>(store);
    const StoreCall opened = openStore(memoryOf(info), owner, bytes);
    if (opened == StoreCall::OutOfRange) ERREXIT(info, JERR_NO_BACKING_STORE);
    failWith(info, opened);
    owner->read_backing_store = readCompact;
    owner->write_backing_store = writeCompact;
    owner->close_backing_store = closeCompact;
}

long jpeg_mem_init(j_common_ptr) { return 0; }

void jpeg_mem_term(j_common_ptr) {}

}  // extern "C"

namespace imaging {

namespace {

// Everything libjpeg works on for one picture, in one plain block: the
// functions that call libjpeg return to their own setjmp when it fails,
// and no C++ object with a destructor lies between the two.
struct Session {
    jpeg_decompress_struct info;
    struct Errors {
        jpeg_error_mgr manager;
        std::jmp_buf resume;
        char message[JMSG_LENGTH_MAX];
    } errors;
    struct Input {
        jpeg_source_mgr manager;
        ReadAt read;
        std::uint64_t position;
        bool endReached;   // the file ended before libjpeg had all it wanted
        JOCTET buffer[64 * 1024];
    } input;
    // Called by libjpeg as it works through the picture, also inside the
    // calls that read a progressive file's every scan at once.
    struct Progress {
        jpeg_progress_mgr manager;
        const StopFlag* stop;
    } progress;
    LibjpegMemory memory;
    bool created;
};

[[noreturn]] void returnToCaller(j_common_ptr info) {
    Session::Errors* errors = reinterpret_cast<Session::Errors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->resume, 1);
}

// Warnings are damage libjpeg decodes around; the one that matters, the
// file ending early, is seen by the input's own flag.
void countWarning(j_common_ptr info, int level) {
    if (level < 0) info->err->num_warnings++;
}

Session::Input* inputOf(j_decompress_ptr info) { return reinterpret_cast<Session::Input*>(info->src); }

void startInput(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr info) {
    Session::Input* input = inputOf(info);
    const std::size_t got = input->read(input->position, input->buffer, sizeof input->buffer);
    if (got == 0) {
        // What libjpeg's own file source does: an end of image marker, so
        // that what was read is still shown.
        static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
        input->endReached = true;
        WARNMS(info, JWRN_JPEG_EOF);
        input->manager.next_input_byte = endOfImage;
        input->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    input->position += got;
    input->manager.next_input_byte = input->buffer;
    input->manager.bytes_in_buffer = got;
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    Session::Input* input = inputOf(info);
    const std::size_t buffered = input->manager.bytes_in_buffer;
    if (static_cast<unsigned long>(count) <= buffered) {
        input->manager.next_input_byte += count;
        input->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
        return;
    }
    input->position += static_cast<std::uint64_t>(count) - buffered;
    input->manager.bytes_in_buffer = 0;
    input->manager.next_input_byte = input->buffer;
}

void endInput(j_decompress_ptr) {}

// Creates the decompressor on what read gives, its large objects from arena
// when there is one, and reads the header; false with the session's message
// when libjpeg refuses it.
bool readHeader(Session* session, const ReadAt& read, BlockArena* arena) {
    session->created = false;
    session->memory.arena = arena;
    session->info.client_data = &session->memory;
    session->info.err = jpeg_std_error(&session->errors.manager);
    session->errors.manager.error_exit = returnToCaller;
    session->errors.manager.emit_message = countWarning;
    session->errors.message[0] = '\0';
    if (setjmp(session->errors.resume)) return false;
    jpeg_create_decompress(&session->info);
    session->created = true;
    Session::Input* input = &session->input;
    input->read = read;
    input->position = 0;
    input->endReached = false;
    input->manager.init_source = startInput;
    input->manager.fill_input_buffer = fillInput;
    input->manager.skip_input_data = skipInput;
    input->manager.resync_to_restart = jpeg_resync_to_restart;
    input->manager.term_source = endInput;
    input->manager.bytes_in_buffer = 0;
    input->manager.next_input_byte = nullptr;
    session->info.src = &input->manager;
    jpeg_read_header(&session->info, TRUE);
    return true;
}

// Where decoded rows go: count rows of 32-bit blue, green, red, alpha.
typedef void (*RowSink)(void* context, const std::uint8_t* rows, int count, std::ptrdiff_t stride);

// Cyan, magenta, yellow and black as libjpeg gives them (inverted, as in
// the files Adobe's programs write, where the Adobe marker says so),
// turned into blue, green, red and alpha in place.
void cmykToBgra(std::uint8_t* pixel, JDIMENSION count, bool inverted) {
    for (JDIMENSION i = 0; i < count; ++i, pixel += 4) {
        unsigned c = pixel[0], m = pixel[1], y = pixel[2], k = pixel[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        pixel[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        pixel[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        pixel[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
        pixel[3] = 255;
    }
}

// A stop asked for ends libjpeg's work as a failure does.
void stopWhenAsked(j_common_ptr info) {
    const Session::Progress* progress = reinterpret_cast<const Session::Progress*>(info->progress);
    if (progress->stop->requested()) (*info->err->error_exit)(info);
}

// Decodes at 1/denominator, strip (stripRows rows of the scaled width)
// at a time into sink.  With firstScansOnly (a progressive file), only as
// far as every component's DC coefficients: at 1/8 each output pixel is
// one block's average, which those scans already hold.  False with the
// session's message when libjpeg fails, and as soon as stop is requested.
bool decodeRows(Session* session, unsigned denominator, bool firstScansOnly, JDIMENSION stripWidth,
                std::uint8_t* strip, int stripRows, RowSink sink, void* context, const StopFlag& stop) {
    jpeg_decompress_struct* info = &session->info;
    if (setjmp(session->errors.resume)) return false;
    session->progress.manager.progress_monitor = stopWhenAsked;
    session->progress.stop = &stop;
    info->progress = &session->progress.manager;
    info->scale_num = 1;
    info->scale_denom = denominator;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    info->buffered_image = firstScansOnly;
    session->memory.compactCoefficients = firstScansOnly;
    // Block smoothing makes up AC coefficients from neighbouring DC values
    // before the AC scans have come; the DC values alone are the averages.
    if (firstScansOnly) info->do_block_smoothing = FALSE;
    jpeg_start_decompress(info);
    if (info->output_width != stripWidth) {
        std::snprintf(session->errors.message, sizeof session->errors.message, "decoded %u pixels wide, not %u",
                      static_cast<unsigned>(info->output_width), static_cast<unsigned>(stripWidth));
        return false;
    }
    if (firstScansOnly) {
        for (;;) {
            if (stop.requested()) return false;
            const int event = jpeg_consume_input(info);
            if (event == JPEG_REACHED_EOI) break;
            if (event != JPEG_SCAN_COMPLETED) continue;
            bool everyDc = true;
            for (int c = 0; c < info->num_components; ++c) everyDc = everyDc && info->coef_bits[c][0] >= 0;
            if (everyDc) break;
        }
        jpeg_start_output(info, info->input_scan_number);
    }
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(info->output_width) * 4;
    JSAMPROW rows[64];
    while (info->output_scanline < info->output_height) {
        if (stop.requested()) return false;
        const JDIMENSION first = info->output_scanline;
        JDIMENSION wanted = info->output_height - first;
        if (wanted > static_cast<JDIMENSION>(stripRows)) wanted = static_cast<JDIMENSION>(stripRows);
        for (JDIMENSION r = 0; r < wanted; ++r) rows[r] = strip + r * stride;
        JDIMENSION got = 0;
        while (got < wanted) got += jpeg_read_scanlines(info, rows + got, wanted - got);
        if (cmyk) cmykToBgra(strip, got * info->output_width, info->saw_Adobe_marker);
        sink(context, strip, static_cast<int>(got), stride);
    }
    if (firstScansOnly) {
        jpeg_finish_output(info);
        jpeg_abort_decompress(info);
    } else {
        jpeg_finish_decompress(info);
    }
    return true;
}

void intoScaler(void* context, const std::uint8_t* rows, int count, std::ptrdiff_t stride) {
    static_cast<BoxScaler*>(context)->addRows(rows, count, stride);
}

constexpr int kStripRows = 32;

class JpegSource : public Source {
public:
    JpegSource(std::unique_ptr<Session> session, ProgressiveScans scans)
        : session_(std::move(session)), scans_(scans), severalScans_(jpeg_has_multiple_scans(&session_->info) != FALSE) {}
    ~JpegSource() override { jpeg_destroy_decompress(&session_->info); }

    Size size() const override {
        return {static_cast<int>(session_->info.image_width), static_cast<int>(session_->info.image_height)};
    }

    std::uint64_t memoryNeeded(Size fitted, int samples) const override {
        const jpeg_decompress_struct& info = session_->info;
        const unsigned denominator = static_cast<unsigned>(reducedScaleDenominator(size(), fitted, samples));
        std::uint64_t bytes = static_cast<std::uint64_t>(info.image_width / denominator + 1) * 4 * (kStripRows + 64);
        const Coefficients coefficients = coefficientsFor(firstScansOnly(fitted, samples));
        for (std::uint64_t array : coefficients.inMemory) bytes += array + kLargeObjectHeader;
        return bytes + coefficients.compact;
    }

    std::vector<std::size_t> arenaBlocks(Size fitted, int samples) const override {
        std::vector<std::size_t> blocks;
        // libjpeg asks for the arrays last component first, each with its
        // header, which a block that serves the array's size also holds.
        const std::vector<std::uint64_t> arrays = coefficientsFor(firstScansOnly(fitted, samples)).inMemory;
        for (auto array = arrays.rbegin(); array != arrays.rend(); ++array)
            if (*array + kLargeObjectHeader >= kArenaObject && static_cast<std::size_t>(*array) == *array)
                blocks.push_back(static_cast<std::size_t>(*array));
        return blocks;
    }

    Scaled scaleTo(Size fitted, int samples, Rgb background, const StopFlag& stop) override {
        Scaled scaled;
        const Size stored = size();
        const int denominator = reducedScaleDenominator(stored, fitted, samples);
        const Size decoded{(stored.width + denominator - 1) / denominator,
                           (stored.height + denominator - 1) / denominator};
        BoxScaler scaler(decoded, fitted, background);
        std::vector<std::uint8_t> strip(static_cast<std::size_t>(decoded.width) * 4 * kStripRows);
        if (!decodeRows(session_.get(), static_cast<unsigned>(denominator), firstScansOnly(fitted, samples),
                        static_cast<JDIMENSION>(decoded.width), strip.data(), kStripRows, intoScaler, &scaler, stop)) {
            if (stop.requested()) return stoppedScaling();
            scaled.reason = std::string("damaged JPEG data: ") + session_->errors.message;
            scaled.conclusive = session_->input.endReached;
            if (scaled.conclusive) scaled.reason = kEndsBeforePicture;
            return scaled;
        }
        scaled.reduced = denominator > 1;
        scaled.decoded = decoded;
        if (session_->input.endReached) {
            scaled.reason = kEndsBeforePicture;
            scaled.conclusive = true;
            scaled.cutShort = scaler.result();
            return scaled;
        }
        scaled.rgb = scaler.result();
        return scaled;
    }

private:
    // Whether decoding to fitted reads a progressive file only as far as
    // its first scans: at 1/8 each output pixel is one block's average.
    bool firstScansOnly(Size fitted, int samples) const {
        return reducedScaleDenominator(size(), fitted, samples) == 8 && session_->info.progressive_mode &&
               scans_ == ProgressiveScans::FirstWhereEnough;
    }

    // What a file of several scans holds of its coefficients until the
    // last: for each component, the bytes of its array libjpeg keeps in
    // memory, and the bytes of those kept compactly outside their windows
    // before any AC coefficient comes.
    struct Coefficients {
        std::vector<std::uint64_t> inMemory;
        std::uint64_t compact = 0;
    };
    // libjpeg's own reckoning (realize_virt_arrays): each component's array
    // holds 64 coefficients of two bytes per block, its rows and columns of
    // blocks made whole multiples of the component's sampling factors; when
    // the memory offered holds them all, all are in memory, otherwise every
    // array that does not fit in as many times its rows accessed at once
    // as all of them fit in the memory offered gets that many in memory and
    // the rest outside.  None for a file of one scan.
    Coefficients coefficientsFor(bool compact) const {
        Coefficients coefficients;
        if (!severalScans_) return coefficients;
        const jpeg_decompress_struct& info = session_->info;
        struct Array {
            std::uint64_t rows, bytesPerRow;   // rows of blocks
            std::uint64_t rowsAccessed;        // at once: an iMCU row, five in a progressive picture
        };
        std::vector<Array> arrays;
        std::uint64_t whole = 0, perAccess = 0;
        for (int c = 0; c < info.num_components; ++c) {
            const jpeg_component_info& component = info.comp_info[c];
            const std::uint64_t rows = roundUp(component.height_in_blocks, component.v_samp_factor);
            const Array array{rows, roundUp(component.width_in_blocks, component.h_samp_factor) * sizeof(JBLOCK),
                              roundUp(1, component.v_samp_factor) * (info.progressive_mode ? kSmoothingRows : 1)};
            arrays.push_back(array);
            whole += array.rows * array.bytesPerRow;
            perAccess += array.rowsAccessed * array.bytesPerRow;
        }
        if (!compact || whole <= kCoefficientWindow || perAccess == 0) {
            for (const Array& array : arrays) coefficients.inMemory.push_back(array.rows * array.bytesPerRow);
            return coefficients;
        }
        const std::uint64_t accessesInWindow = std::max<std::uint64_t>(1, kCoefficientWindow / perAccess);
        for (const Array& array : arrays) {
            const std::uint64_t accesses = (array.rows - 1) / array.rowsAccessed + 1;
            if (accesses <= accessesInWindow) {
                coefficients.inMemory.push_back(array.rows * array.bytesPerRow);
            } else {
                coefficients.inMemory.push_back(accessesInWindow * array.rowsAccessed * array.bytesPerRow);
                coefficients.compact += CompactBlocks::bytesWithoutAc(array.rows * array.bytesPerRow / sizeof(JBLOCK));
            }
        }
        return coefficients;
    }
    static std::uint64_t roundUp(JDIMENSION value, int multiple) {
        const std::uint64_t m = multiple > 0 ? static_cast<std::uint64_t>(multiple) : 1;
        return (value + m - 1) / m * m;
    }

    std::unique_ptr<Session> session_;
    ProgressiveScans scans_;
    bool severalScans_;
};

}  // namespace

Opened openJpeg(const InputFile& file, ProgressiveScans scans, BlockArena* arena) {
    return openJpeg(file.reader(), scans, arena);
}

Opened openJpeg(const ReadAt& reader, ProgressiveScans scans, BlockArena* arena) {
    Opened opened;
    std::unique_ptr<Session> session(new Session);
    const bool read = readHeader(session.get(), reader, arena);
    if (read && !session->input.endReached && session->info.image_width > 0 && session->info.image_height > 0 &&
        session->info.image_width <= 0x7FFFFFFFu && session->info.image_height <= 0x7FFFFFFFu) {
        opened.source.reset(new JpegSource(std::move(session), scans));
        return opened;
    }
    opened.otherFormat = session->errors.manager.msg_code == JERR_NO_SOI;
    opened.reason = session->input.endReached ? "the file is damaged or incomplete (it ends inside its JPEG header)"
                                              : std::string("the JPEG header is refused: ") + session->errors.message;
    if (session->created) jpeg_destroy_decompress(&session->info);
    return opened;
}

}  // namespace imaging
