/*
 * Walks a loaded module's PE headers in memory to list its exports and imports and to redirect
 * single imports. Table positions are RVAs, offsets from the module's base, which at() turns into
 * pointers. forEachImport is the shared walk: importTable collects what it visits, while
 * ImportPatch picks one address slot from it, swaps in a replacement and puts the old value back
 * when destroyed.
 */
#include "pe.h"

namespace {

// An HMODULE is the address at which the image is mapped.
const BYTE* imageBase(HMODULE module) { return reinterpret_cast<const BYTE*>(module); }

const IMAGE_DATA_DIRECTORY& directory(HMODULE module, int which) {
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(imageBase(module));
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(imageBase(module) + dos->e_lfanew);
    return nt->OptionalHeader.DataDirectory[which];
}

template <typename T> const T* at(HMODULE module, DWORD rva) {
    return reinterpret_cast<const T*>(imageBase(module) + rva);
}

// Calls visit(DLL name, hint/name thunk, address thunk) for every
// import: those the loader binds as the module loads, then those bound at
// the first call into their DLL.
template <typename Visit>
void forEachImport(HMODULE module, Visit visit) {
    const IMAGE_DATA_DIRECTORY& dir = directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (dir.VirtualAddress) {
        for (auto* descriptor = at<IMAGE_IMPORT_DESCRIPTOR>(module, dir.VirtualAddress); descriptor->Name;
             ++descriptor) {
            const char* name = at<char>(module, descriptor->Name);
            auto* lookup = at<IMAGE_THUNK_DATA>(
                module, descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk);
            // The loader writes function addresses over this array, while the lookup array keeps
            // the names. Entry n of both is the same import, so they advance together.
            auto* bound = const_cast<IMAGE_THUNK_DATA*>(at<IMAGE_THUNK_DATA>(module, descriptor->FirstThunk));
            for (; lookup->u1.AddressOfData; ++lookup, ++bound) visit(name, lookup, bound);
        }
    }
    const IMAGE_DATA_DIRECTORY& delayed = directory(module, IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
    if (!delayed.VirtualAddress) return;
    for (auto* descriptor = at<IMAGE_DELAYLOAD_DESCRIPTOR>(module, delayed.VirtualAddress); descriptor->DllNameRVA;
         ++descriptor) {
        const char* name = at<char>(module, descriptor->DllNameRVA);
        auto* lookup = at<IMAGE_THUNK_DATA>(module, descriptor->ImportNameTableRVA);
        auto* bound = const_cast<IMAGE_THUNK_DATA*>(at<IMAGE_THUNK_DATA>(module, descriptor->ImportAddressTableRVA));
        for (; lookup->u1.AddressOfData; ++lookup, ++bound) visit(name, lookup, bound);
    }
}

// Covers the base up to, but not including, base plus SizeOfImage. This tells a module's own
// delay-load stub from a function in another DLL.
bool insideModule(HMODULE module, const void* address) {
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(imageBase(module));
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(imageBase(module) + dos->e_lfanew);
    const BYTE* at = static_cast<const BYTE*>(address);
    return at >= imageBase(module) && at < imageBase(module) + nt->OptionalHeader.SizeOfImage;
}

}  // namespace

std::vector<ExportEntry> exportTable(HMODULE module) {
    std::vector<ExportEntry> entries;
    const IMAGE_DATA_DIRECTORY& dir = directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (!dir.VirtualAddress) return entries;
    auto* exports = at<IMAGE_EXPORT_DIRECTORY>(module, dir.VirtualAddress);
    auto* functions = at<DWORD>(module, exports->AddressOfFunctions);
    auto* names = at<DWORD>(module, exports->AddressOfNames);
    auto* nameOrdinals = at<WORD>(module, exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports->NumberOfFunctions; ++i) {
        if (!functions[i]) continue;  // a gap in the ordinals
        // The index counts from Base: with Base 1, index 14 is ordinal 15.
        ExportEntry entry{"", static_cast<WORD>(exports->Base + i),
                          const_cast<BYTE*>(imageBase(module)) + functions[i]};
        // The name table is sorted by text, not by ordinal, so the name of this function is
        // searched for; with several names the last wins, with none it stays empty.
        for (DWORD index = 0; index < exports->NumberOfNames; ++index)
            if (nameOrdinals[index] == i) entry.name = at<char>(module, names[index]);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<ImportEntry> importTable(HMODULE module) {
    std::vector<ImportEntry> entries;
    forEachImport(module, [&](const char* dll, const IMAGE_THUNK_DATA* lookup, IMAGE_THUNK_DATA*) {
        std::string function;
        // An import by ordinal has no name record to follow.
        if (!IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal))
            function = reinterpret_cast<const char*>(at<IMAGE_IMPORT_BY_NAME>(module, lookup->u1.AddressOfData)->Name);
        entries.push_back({dll, function});
    });
    return entries;
}

ImportPatch::ImportPatch(HMODULE module, const char* importedModule, const char* function, void* replacement)
    : slot_(nullptr), previous_(nullptr), original_(nullptr) {
    forEachImport(module, [&](const char* dll, const IMAGE_THUNK_DATA* lookup, IMAGE_THUNK_DATA* bound) {
        // The first match is kept. DLL names compare without regard to case, function names with
        // it.
        if (slot_ || lstrcmpiA(dll, importedModule) != 0 || IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)) return;
        auto* byName = at<IMAGE_IMPORT_BY_NAME>(module, lookup->u1.AddressOfData);
        if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), function) != 0) return;
        slot_ = reinterpret_cast<void**>(&bound->u1.Function);
    });
    if (!slot_) return;
    // previous_ is what the destructor puts back, original_ is what a replacement may call; they
    // part when the slot points into the module itself.
    previous_ = *slot_;
    original_ = previous_;
    // A delayed import not yet called holds the module's own stub, which
    // would bind the slot, over the replacement, at its first call; the
    // function it stands for is what the replacement passes calls on to.
    if (insideModule(module, original_))
        original_ = reinterpret_cast<void*>(GetProcAddress(LoadLibraryA(importedModule), function));
    DWORD protection;
    // The import table may lie in read-only pages, where the store would fault. The old protection
    // is put back afterwards.
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
    *slot_ = replacement;
    VirtualProtect(slot_, sizeof *slot_, protection, &protection);
}

// Puts back what the slot held when this patch was made, so patches on one slot must be undone
// newest first: if A is destroyed before the later B, B's destructor writes A's replacement back.
ImportPatch::~ImportPatch() {
    if (!slot_) return;
    DWORD protection;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
    *slot_ = previous_;
    VirtualProtect(slot_, sizeof *slot_, protection, &protection);
}
