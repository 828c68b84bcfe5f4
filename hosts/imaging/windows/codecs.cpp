#include "codecs.h"

#include "wide.h"

namespace imaging {

namespace {

// A string that the component returns through a counted buffer: asked for
// its length first, then for its characters.
template <typename Getter>
std::string componentString(Getter get) {
    UINT length = 0;
    if (FAILED(get(0u, static_cast<WCHAR*>(nullptr), &length)) || length == 0) return std::string();
    std::wstring wide(length, L'\0');
    if (FAILED(get(length, &wide[0], &length))) return std::string();
    return hosts::utf8(wide.c_str(), wcsnlen(wide.c_str(), wide.size()));
}

}  // namespace

std::vector<Codec> installedDecoders(const Wic& wic) {
    std::vector<Codec> codecs;
    if (!wic.factory()) return codecs;
    hosts::Com<IEnumUnknown> components;
    if (FAILED(wic.factory()->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault, components.put())))
        return codecs;
    for (;;) {
        hosts::Com<IUnknown> component;
        ULONG fetched = 0;
        if (components->Next(1, component.put(), &fetched) != S_OK || fetched != 1) break;
        hosts::Com<IWICBitmapCodecInfo> info;
        if (FAILED(component->QueryInterface(IID_IWICBitmapCodecInfo, reinterpret_cast<void**>(info.put())))) continue;
        Codec codec;
        codec.name = componentString(
            [&](UINT size, WCHAR* text, UINT* length) { return info->GetFriendlyName(size, text, length); });
        codec.extensions = splitExtensions(componentString(
            [&](UINT size, WCHAR* text, UINT* length) { return info->GetFileExtensions(size, text, length); }));
        codecs.push_back(codec);
    }
    return codecs;
}

Formats readableFormats(const Wic& wic) {
    std::vector<std::string> extensions = bundledExtensions();
    for (const Codec& codec : installedDecoders(wic))
        extensions.insert(extensions.end(), codec.extensions.begin(), codec.extensions.end());
    return Formats(extensions);
}

}  // namespace imaging
