// The bundled DLLs that the hosts load at their first call into them rather
// than as they start (libheif with libde265, LibRaw): a run that meets no
// HEIF, AVIF or raw picture does not load them.  Where such a DLL cannot be
// loaded, the stub of a first call into it ends the process; a decoder asks
// here before it calls, and refuses the picture with the reason instead.
#ifndef GLIM_HOSTS_DELAYED_H
#define GLIM_HOSTS_DELAYED_H

#include <string>

namespace imaging {

// Empty once the DLL is loaded, which it stays until the process ends; else
// why it cannot be, naming the DLL and what it decodes.  Loaded once per
// process, from any thread.
const std::string& libheifProblem();
const std::string& librawProblem();

}  // namespace imaging

#endif
