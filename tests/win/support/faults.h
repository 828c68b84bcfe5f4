// Fault injection and resource accounting for a loaded copy of the library.
//
// Every import of the module is sent through a counting wrapper of ours (by
// its import address table), so a test can make the N-th call of one service
// fail the way that service reports failure, and can see what the library
// made and released: heap and global blocks, locks, file handles, loaded
// resources, GDI objects and memory contexts, and what it selected where.
#ifndef GLIM_TEST_FAULTS_H
#define GLIM_TEST_FAULTS_H

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class ImportPatch;

namespace faults {

enum class Mode {
    Error,       // the service's own failure value
    ShortCount,  // _lread/_lwrite: half of the bytes asked for, then success
};

// What the injected call was given, for tests whose expected result depends
// on which of several calls of one service failed.
struct FaultContext {
    std::string service;
    int call = 0;
    Mode mode = Mode::Error;
    HDC dc = nullptr;           // SelectObject, SelectPalette: the context
    bool dcIsLibrarys = false;  // that context was made by the library
};

// What the library holds at a moment, counted from the facility's start.
struct Held {
    int heapBlocks = 0;
    int globalBlocks = 0;
    int globalLocks = 0;
    int files = 0;
    int resources = 0;
    int gdiObjects = 0;  // pens, palettes, bitmaps, brushes
    int memoryDCs = 0;
    bool operator==(const Held& other) const;
    bool operator!=(const Held& other) const { return !(*this == other); }
};
std::string describe(const Held& held);

class Facility {
public:
    // Patches every import of module that the facility knows; the others are
    // left alone and listed by unknownImports().  One facility at a time.
    explicit Facility(HMODULE module);
    ~Facility();
    Facility(const Facility&) = delete;
    Facility& operator=(const Facility&) = delete;

    // "DLL!function" of every import that the facility does not know.
    const std::vector<std::string>& unknownImports() const { return unknown_; }
    // Services whose failure can be injected and that the module imports.
    std::vector<std::string> faultableImports() const;
    // The failure modes of a service (empty when it cannot fail).
    static std::vector<Mode> modesOf(const std::string& service);

    // Make call number `call` (from 1, counted from now) of service fail.
    void arm(const std::string& service, int call, Mode mode = Mode::Error);
    // Also forgets whether the armed call was met.
    void disarm();
    // The armed call was reached, and so failed.
    bool faultMet() const;
    const FaultContext& fault() const;

    // Calls of each service since the last resetCounts().
    const std::map<std::string, int>& calls() const;
    int callsOf(const std::string& service) const;
    void resetCounts();

    // While the facility lives, the module's calls of service (a function
    // it imports that the facility knows) go to replacement, which passes
    // them on to what this returns: the facility's own wrapper, so that the
    // counts, faults and accounting still see them, or else the system's
    // function.  NULL when the module does not import service.
    void* redirect(const std::string& service, void* replacement);
    // The same with the types kept: onward is set to what replacement passes
    // the calls on to; false (and onward NULL) when service is not imported.
    template <typename Function>
    bool redirect(const std::string& service, Function* replacement, Function*& onward) {
        onward = reinterpret_cast<Function*>(redirect(service, reinterpret_cast<void*>(replacement)));
        return onward != nullptr;
    }

    Held held() const;
    // Misuse seen so far: a release of something never made or already
    // released, an unlock without a lock, an object deleted while selected
    // in a context, a memory context deleted with the library's bitmap in it.
    const std::vector<std::string>& violations() const;
    void clearViolations();

private:
    HMODULE module_;
    std::vector<std::unique_ptr<ImportPatch>> patches_;
    std::vector<std::unique_ptr<ImportPatch>> redirections_;  // over patches_, undone first
    std::map<std::string, std::string> importedFrom_;         // service: the DLL that the module names
    std::vector<std::string> unknown_;
    std::vector<std::string> patched_;
};

}  // namespace faults

#endif
