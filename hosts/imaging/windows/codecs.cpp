#include "codecs.h"

#include <windows.h>

#include "handles.h"
#include "wide.h"

namespace imaging {

namespace {

// A registry key opened here, closed when let go.
struct RegistryKeyTraits : glim::NullMeansNone<HKEY> {
    static void release(HKEY key) { RegCloseKey(key); }
};
using RegistryKey = hosts::Holder<RegistryKeyTraits>;

// Where the component finds its decoders: one key per decoder's class
// under the category of decoders, each class naming the extensions it
// reads in its FileExtensions value.
constexpr wchar_t kDecoderInstances[] = L"CLSID\\{7ED96837-96F0-4812-B211-F13C24117ED3}\\Instance";

std::string registryText(HKEY root, const std::wstring& key, const wchar_t* value) {
    DWORD bytes = 0;
    if (RegGetValueW(root, key.c_str(), value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS || bytes == 0)
        return std::string();
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, key.c_str(), value, RRF_RT_REG_SZ, nullptr, &text[0], &bytes) != ERROR_SUCCESS)
        return std::string();
    return hosts::utf8(text.c_str(), wcsnlen(text.c_str(), text.size()));
}

}  // namespace

std::vector<std::string> installedDecoderExtensions() {
    std::vector<std::string> extensions;
    RegistryKey instances;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kDecoderInstances, 0, KEY_ENUMERATE_SUB_KEYS, instances.put()) !=
        ERROR_SUCCESS)
        return extensions;
    for (DWORD index = 0;; ++index) {
        wchar_t decoder[64];
        DWORD length = sizeof decoder / sizeof decoder[0];
        const LSTATUS status = RegEnumKeyExW(instances.get(), index, decoder, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) continue;   // no class name is this long
        if (status != ERROR_SUCCESS) break;
        for (std::string& extension :
             splitExtensions(registryText(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + decoder, L"FileExtensions")))
            extensions.push_back(std::move(extension));
    }
    return extensions;
}

Formats readableFormats() { return Formats(bundledExtensions(), installedDecoderExtensions); }

}  // namespace imaging
