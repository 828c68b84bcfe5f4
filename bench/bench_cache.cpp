// What a cached read costs against the file read it saves, at every store
// size, from one run:
//   wine-run bin/bench_cache.exe
// Works in a folder of its own under %TEMP% and removes it afterwards.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clock.h"
#include "files.h"
#include "host.h"
#include "pe.h"
#include "records.h"

namespace {

constexpr int kRepeats = 7;

// The best of several runs of `iterations` calls, in nanoseconds per call:
// the least disturbed run is the one that shows the code's own cost.
template <typename Op>
double nanosecondsPerCall(int iterations, Op op) {
    double best = 1e30;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        double start = nowSeconds();
        for (int i = 0; i < iterations; ++i) op(i);
        double perCall = (nowSeconds() - start) * 1e9 / iterations;
        if (perCall < best) best = perCall;
    }
    return best;
}

// Entries are made by writes into a folder that does not exist: each is
// cached, and no file is made.  Relative to the working folder; hosts pass
// the full path (GLIMGetThumbnailPath of a picture's full path), which is
// measured first, and the relative spelling, which the library must make
// absolute on every call, beside it.
std::string entryPath(unsigned number) { return "nosuchdir\\PICTURE_" + std::to_string(number) + ".GLM"; }

std::string fullPath(const std::string& relative) {
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(relative.c_str(), sizeof full, full, nullptr);
    return length && length < sizeof full ? std::string(full) : std::string();
}

// The sizes of the DLL's heap and global blocks while the store is made.
struct Allocations {
    SIZE_T heapBytes = 0;
    SIZE_T globalBytes = 0;
    decltype(&HeapAlloc) realHeapAlloc;
    decltype(&GlobalAlloc) realGlobalAlloc;
};
Allocations* allocations;

LPVOID WINAPI measuredHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    LPVOID block = allocations->realHeapAlloc(heap, flags, bytes);
    if (block) allocations->heapBytes += bytes;
    return block;
}

HGLOBAL WINAPI measuredGlobalAlloc(UINT flags, SIZE_T bytes) {
    HGLOBAL block = allocations->realGlobalAlloc(flags, bytes);
    if (block) allocations->globalBytes += bytes;
    return block;
}

struct StoreRow {
    WORD slots;
    bool granted;
    bool storeGranted;  // the store was, and its index then refused
    double hit;           // by the full path
    double hitRelative;   // by the relative path
    double indexShare;
};

StoreRow measureHits(WORD slots) {
    StoreRow row{slots, false, false, 0, 0, 0};
    Allocations measured;
    allocations = &measured;
    {
        ImportPatch heap(sharedLibrary().module(), "KERNEL32.dll", "HeapAlloc",
                         reinterpret_cast<void*>(measuredHeapAlloc));
        ImportPatch global(sharedLibrary().module(), "KERNEL32.dll", "GlobalAlloc",
                           reinterpret_cast<void*>(measuredGlobalAlloc));
        measured.realHeapAlloc = reinterpret_cast<decltype(measured.realHeapAlloc)>(heap.original());
        measured.realGlobalAlloc = reinterpret_cast<decltype(measured.realGlobalAlloc)>(global.original());
        row.granted = sharedLibrary()->GLIMInitialize(slots, 0, nullptr) == 1;
    }
    row.storeGranted = measured.globalBytes != 0;
    if (!row.granted) return row;
    row.indexShare = static_cast<double>(measured.heapBytes) / static_cast<double>(measured.globalBytes);

    THUMBNAIL record = sampleRecord(slots);
    for (unsigned entry = 0; entry < slots; ++entry)
        sharedLibrary()->GLIMWriteThumbnail(&record, fullPath(entryPath(entry)).c_str());

    // The same sixteen entries at every size, spread over the whole store,
    // so that every size copies the same amount of record memory.
    std::vector<std::string> probes, relativeProbes;
    for (unsigned entry = 0; entry < 16; ++entry) {
        relativeProbes.push_back(entryPath(entry * slots / 16));
        probes.push_back(fullPath(relativeProbes.back()));
    }
    THUMBNAIL out;
    for (auto* measured : {&probes, &relativeProbes}) {
        const std::vector<std::string>& paths = *measured;
        int hits = 0;
        double perCall = nanosecondsPerCall(
            40000, [&](int i) { hits += sharedLibrary()->GLIMReadThumbnail(&out, paths[i & 15].c_str()); });
        if (hits != 40000 * kRepeats) std::printf("!! only %d of %d reads were answered\n", hits, 40000 * kRepeats);
        (measured == &probes ? row.hit : row.hitRelative) = perCall;
    }
    sharedLibrary()->GLIMCloseDown();
    return row;
}

// What a hit at 16 slots is made of, each piece on its own.
struct Pieces {
    double fullPathOfFull;      // GetFullPathNameA of a full path
    double fullPathOfRelative;  // and of a relative one
    double lookupAbsent;        // GLIMDeleteCacheThumbnail of a full path not cached
    double exportCall;          // GLIMDeleteCacheThumbnail without a store
    double lockPair;            // GlobalLock and GlobalUnlock of a 16-slot block
    double lockedCopy;          // the same around one record copy, 16 slots in turn
};

Pieces measurePieces() {
    Pieces pieces{};
    std::vector<std::string> relative, full, absent;
    for (unsigned entry = 0; entry < 16; ++entry) {
        relative.push_back(entryPath(entry));
        full.push_back(fullPath(relative.back()));
        absent.push_back(fullPath(entryPath(entry + 1000)));
    }
    char buffer[MAX_PATH];
    pieces.fullPathOfFull = nanosecondsPerCall(
        40000, [&](int i) { GetFullPathNameA(full[i & 15].c_str(), sizeof buffer, buffer, nullptr); });
    pieces.fullPathOfRelative = nanosecondsPerCall(
        40000, [&](int i) { GetFullPathNameA(relative[i & 15].c_str(), sizeof buffer, buffer, nullptr); });

    pieces.exportCall =
        nanosecondsPerCall(40000, [&](int i) { sharedLibrary()->GLIMDeleteCacheThumbnail(full[i & 15].c_str()); });
    sharedLibrary()->GLIMInitialize(16, 0, nullptr);
    THUMBNAIL record = sampleRecord(16);
    for (const std::string& path : full) sharedLibrary()->GLIMWriteThumbnail(&record, path.c_str());
    pieces.lookupAbsent =
        nanosecondsPerCall(40000, [&](int i) { sharedLibrary()->GLIMDeleteCacheThumbnail(absent[i & 15].c_str()); });
    sharedLibrary()->GLIMCloseDown();

    const SIZE_T slotBytes = sizeof(THUMBNAIL) + 9;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16 * slotBytes);
    if (!block) return pieces;
    pieces.lockPair = nanosecondsPerCall(40000, [&](int) {
        GlobalLock(block);
        GlobalUnlock(block);
    });
    void* (*volatile copy)(void*, const void*, size_t) = std::memcpy;
    static THUMBNAIL to;
    pieces.lockedCopy = nanosecondsPerCall(40000, [&](int i) {
        BYTE* store = static_cast<BYTE*>(GlobalLock(block));
        copy(&to, store + (i & 15) * slotBytes, sizeof to);
        GlobalUnlock(block);
    });
    GlobalFree(block);
    return pieces;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main() {
    if (!sharedLibrary().module()) {
        std::printf("glim32.dll could not be loaded\n");
        return 1;
    }
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "glim_bench_cache";
    CreateDirectoryA(folder.c_str(), nullptr);
    char savedDirectory[MAX_PATH];
    GetCurrentDirectoryA(sizeof savedDirectory, savedDirectory);
    SetCurrentDirectoryA(folder.c_str());
    std::string filePath = fullPath("BENCH.GLM");
    const char* file = filePath.c_str();
    writeFile(file, sampleRecord(1));

    // The largest store first, while the address space is least divided.
    std::vector<StoreRow> stores(4);
    const WORD sizes[4] = {16, 1024, 4096, 65535};
    for (int i = 3; i >= 0; --i) stores[i] = measureHits(sizes[i]);

    // A miss: the entry is dropped before each read, which then opens,
    // reads and closes the file and caches the record again.
    sharedLibrary()->GLIMInitialize(16, 0, nullptr);
    THUMBNAIL out;
    double miss = nanosecondsPerCall(3000, [&](int) {
        sharedLibrary()->GLIMDeleteCacheThumbnail(file);
        sharedLibrary()->GLIMReadThumbnail(&out, file);
    });
    sharedLibrary()->GLIMCloseDown();

    Pieces pieces = measurePieces();

    double bareFile = nanosecondsPerCall(3000, [&](int) {
        HFILE handle = _lopen(file, OF_READ);
        _lread(handle, &out, sizeof out);
        _lclose(handle);
    });

    // From sixteen records into one, as the hits above copy sixteen entries.
    static THUMBNAIL from[16], to;
    for (int seed = 0; seed < 16; ++seed) from[seed] = sampleRecord(seed);
    void* (*volatile copy)(void*, const void*, size_t) = std::memcpy;
    double bareCopy = nanosecondsPerCall(200000, [&](int i) { copy(&to, &from[i & 15], sizeof to); });
    static THUMBNAIL hot;
    double bareCopyHot = nanosecondsPerCall(200000, [&](int) { copy(&to, &hot, sizeof to); });

    DeleteFileA(file);
    SetCurrentDirectoryA(savedDirectory);
    RemoveDirectoryA(folder.c_str());

    std::printf("%-44s %12s %16s\n", "operation", "ns per call", "index / store");
    for (const StoreRow& row : stores) {
        char label[64];
        std::snprintf(label, sizeof label, "read, cache hit, %u slots", row.slots);
        if (row.granted)
            std::printf("%-44s %12.0f %15.2f%%\n", label, row.hit, 100 * row.indexShare);
        else
            std::printf("%-44s %12s\n", label, row.storeGranted ? "index refused" : "store refused");
    }
    for (const StoreRow& row : stores) {
        if (!row.granted) continue;
        char label[64];
        std::snprintf(label, sizeof label, "read, cache hit, %u slots, relative path", row.slots);
        std::printf("%-44s %12.0f\n", label, row.hitRelative);
    }
    std::printf("%-44s %12.0f\n", "read, cache miss: delete, then file read", miss);
    std::printf("%-44s %12.0f\n", "bare _lopen, _lread of 9480, _lclose", bareFile);
    std::printf("%-44s %12.0f\n", "bare 9480-byte memcpy, 16 records in turn", bareCopy);
    std::printf("%-44s %12.0f\n", "bare 9480-byte memcpy, one record", bareCopyHot);

    std::printf("\nwhat a hit at 16 slots is made of\n");
    std::printf("  %-54s %8.0f\n", "GetFullPathNameA of a full path", pieces.fullPathOfFull);
    std::printf("  %-54s %8.0f\n", "GetFullPathNameA of a relative path", pieces.fullPathOfRelative);
    std::printf("  %-54s %8.0f\n", "an export call that finds no store", pieces.exportCall);
    std::printf("  %-54s %8.0f\n", "a lookup by full path that finds nothing", pieces.lookupAbsent);
    std::printf("  %-54s %8.0f\n", "GlobalLock and GlobalUnlock of a movable block", pieces.lockPair);
    std::printf("  %-54s %8.0f\n", "the same around a 9480-byte copy, 16 slots in turn", pieces.lockedCopy);

    std::printf("\ntargets\n");
    double hit16 = stores[0].hit;
    for (size_t i = 2; i < stores.size(); ++i) {
        if (!stores[i].granted) {
            std::printf("  hit at %u slots <= 1.5 x hit at 16: not measured, store refused\n", stores[i].slots);
            continue;
        }
        double ratio = stores[i].hit / hit16;
        std::printf("  hit at %u slots <= 1.5 x hit at 16: %.2f x  %s\n", stores[i].slots, ratio, verdict(ratio <= 1.5));
    }
    std::printf("  hit >= 10 x faster than the bare file read: %.1f x  %s\n", bareFile / hit16,
                verdict(bareFile / hit16 >= 10));
    std::printf("  hit <= 4 x the bare copy: %.2f x  %s\n", hit16 / bareCopy, verdict(hit16 / bareCopy <= 4));
    std::printf("  hit by a relative path <= 4 x the bare copy: %.2f x  %s\n", stores[0].hitRelative / bareCopy,
                verdict(stores[0].hitRelative / bareCopy <= 4));
    std::printf("  file read <= 1.25 x the bare open, read and close: %.2f x  %s\n", miss / bareFile,
                verdict(miss / bareFile <= 1.25));
    double largestShare = 0;
    for (const StoreRow& row : stores)
        if (row.granted && row.indexShare > largestShare) largestShare = row.indexShare;
    std::printf("  index <= 5%% of the store: %.2f%% at most  %s\n", 100 * largestShare, verdict(largestShare <= 0.05));
    return 0;
}
