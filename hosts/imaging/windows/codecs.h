// The picture decoders that the system's imaging component has installed,
// and the formats the hosts read on this system through them and their own.
#ifndef GLIM_HOSTS_CODECS_H
#define GLIM_HOSTS_CODECS_H

#include <string>
#include <vector>

#include "formats.h"

namespace imaging {

// The extensions of every decoder installed for the system's imaging
// component, upper case with the dot, read from where the component finds
// its decoders: their registration.  Asking the component itself to
// enumerate them reads every decoder's patterns too, and loads the
// component with its helpers, some ten times the registry reads (a
// noticeable part of a run under Wine).  None when nothing is registered.
std::vector<std::string> installedDecoderExtensions();

// What the hosts read here: the extensions of the decoders built into the
// hosts, and the installed decoders', listed when a name first needs them
// (see Formats).
Formats readableFormats();

}  // namespace imaging

#endif
