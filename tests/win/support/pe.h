// Reading a loaded module's export and import tables, and patching its
// imports, the way a loader sees them.
#ifndef GLIM_TEST_PE_H
#define GLIM_TEST_PE_H

#include <windows.h>

#include <string>
#include <vector>

struct ExportEntry {
    std::string name;  // empty for an export by ordinal only
    WORD ordinal;
    void* address;
};

std::vector<ExportEntry> exportTable(HMODULE module);

struct ImportEntry {
    std::string module;    // as the import table spells it
    std::string function;  // empty for an import by ordinal
};

// Those bound as the module loads and those bound at the first call.
std::vector<ImportEntry> importTable(HMODULE module);

// While alive, every call that module makes to function of importedModule
// goes to replacement instead.  original() is the function it went to
// before (for a delayed import not yet called, the one its stub binds).
class ImportPatch {
public:
    ImportPatch(HMODULE module, const char* importedModule, const char* function, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    bool applied() const { return slot_ != nullptr; }
    void* original() const { return original_; }

private:
    void** slot_;
    void* previous_;  // what the slot held
    void* original_;
};

// The number of argument bytes that fn removed from the stack when called
// with count 32-bit arguments (32-bit x86 only).
extern "C" int stackBytesRemoved(const void* fn, const DWORD* args, int count);

#endif
