// Why a call of the system or of one of its components failed, in the few
// words a host prints after a name: "no such folder", "access denied".
#ifndef GLIM_HOSTS_ERRORS_H
#define GLIM_HOSTS_ERRORS_H

#include <windows.h>

#include <string>

namespace hosts {

// The reason for result; a Win32 error code comes as
// HRESULT_FROM_WIN32(GetLastError()).  Common reasons are said in the
// hosts' words, others in the system's with their number.
std::string errorText(HRESULT result);

}  // namespace hosts

#endif
