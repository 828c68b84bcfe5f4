// The library's own graphics and heap calls, recorded.  Every call is
// written down with its arguments, handles named by where they came from:
// "pen1" is the first pen the library created, "hdc" the test's context,
// "h1" the first handle that nobody named before.  A call whose text starts
// with a refused prefix is answered with NULL instead of reaching the system.
// What the library made and has not released is counted as it goes.
#ifndef GLIM_TEST_RECORDER_H
#define GLIM_TEST_RECORDER_H

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "faults.h"

// printf's formatting into a string (of up to 511 characters).
std::string format(const char* pattern, ...);

struct Recorder {
    bool tracing = true;
    std::vector<std::string> trace;
    std::vector<std::string> refused;
    std::vector<BYTE> lastHeader;  // the header block as CreateDIBitmap saw it

    // What the library made and has not yet released.
    std::set<UINT_PTR> liveObjects, liveContexts, liveBlocks;
    std::set<UINT_PTR> everMade;
    std::map<UINT_PTR, SIZE_T> blockSizes;
    long made = 0, released = 0, foreignReleases = 0;

    std::map<UINT_PTR, std::string> labels;
    std::map<std::string, int> counters;
    int unnamed = 0;

    void name(const void* handle, const std::string& label) { labels[reinterpret_cast<UINT_PTR>(handle)] = label; }

    std::string label(const void* handle) {
        auto value = reinterpret_cast<UINT_PTR>(handle);
        if (!value) return "0";
        auto found = labels.find(value);
        if (found != labels.end()) return found->second;
        if (!tracing) return "";
        return labels[value] = "h" + std::to_string(++unnamed);
    }

    // A new handle or block of the library's: named after its kind.
    std::string fresh(const void* handle, const char* kind) {
        auto value = reinterpret_cast<UINT_PTR>(handle);
        if (!value) return "0";
        everMade.insert(value);
        ++made;
        if (!tracing) return "";
        return labels[value] = kind + std::to_string(++counters[kind]);
    }

    bool refuses(const std::string& call) const {
        for (const std::string& prefix : refused)
            if (call.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }

    void release(std::set<UINT_PTR>& live, const void* handle) {
        if (live.erase(reinterpret_cast<UINT_PTR>(handle)))
            ++released;
        else
            ++foreignReleases;
    }

    void note(const std::string& call, const std::string& result = "") {
        if (tracing) trace.push_back(result.empty() ? call : call + "=" + result);
    }

    bool clean() const { return liveObjects.empty() && liveContexts.empty() && liveBlocks.empty() && foreignReleases == 0; }
};

// Sends the module's calls of the recorded services (CreatePen,
// SelectObject, DeleteObject, GetStockObject, MoveToEx, LineTo, Rectangle,
// CreateDIBitmap, CreateCompatibleDC, DeleteDC, BitBlt, CreatePalette,
// SelectPalette, RealizePalette, GetSysColor, HeapAlloc, HeapFree) through
// recorder for as long as facility lives; a test failure for a service that
// the module does not import.  One recording at a time.
void startRecording(faults::Facility& facility, Recorder& recorder);
// After the facility is gone: the recorder is no longer written to.
void stopRecording();

#endif
