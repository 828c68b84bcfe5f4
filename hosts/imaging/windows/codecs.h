// The picture decoders that the system's imaging component has installed,
// and the formats the hosts read on this system through them and their own.
#ifndef GLIM_HOSTS_CODECS_H
#define GLIM_HOSTS_CODECS_H

#include <string>
#include <vector>

#include "formats.h"
#include "wic.h"

namespace imaging {

struct Codec {
    std::string name;                      // the codec's own name, UTF-8
    std::vector<std::string> extensions;   // upper case, with the dot
};

// Every decoder the component enumerates; none when it cannot be used.
std::vector<Codec> installedDecoders(const Wic& wic);

// What the hosts read here: the installed decoders' extensions and those of
// the decoders built into the hosts.
Formats readableFormats(const Wic& wic);

}  // namespace imaging

#endif
