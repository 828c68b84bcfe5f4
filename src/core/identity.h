// The identity of a cache entry: the one text that every spelling of a
// picture's path, and the path of its thumbnail file, comes to.  Formed from
// the text alone; the Windows layer makes a path absolute first where the
// text alone cannot tell.
#ifndef GLIM_CORE_IDENTITY_H
#define GLIM_CORE_IDENTITY_H

#include "paths.h"

namespace glim {

// The identity of a cache entry, from a path already made absolute: without
// its extension (split as fnsplitEx splits it), '/' as '\', a to z in upper
// case, so that a picture and its thumbnail file, and spellings of one path,
// meet.  False, and out empty, for a path of more than 259 characters or
// one that leaves no identity.
// A path in the device namespace (\\.\ or \\?\, what making NUL.GLM absolute
// gives in any folder) has none: it is no picture's file.  lettersFolded
// says that the caller has already upper-cased the path with the system's
// mapping; folding a to z byte by byte again would change the trail bytes
// of double-byte characters and let two names meet.
bool entryIdentityOf(const char* absolutePath, char (&out)[kPathBuffer], bool lettersFolded = false);

// The identity of path's entry formed from its text alone, for a path that
// GetFullPathNameA would hand back as it stands: a drive letter, ':' and
// '\', then components of printable ASCII (0x20 to 0x7E) split by single
// '\', none of them "." or "..", none ending in '.' or ' ', no '/' and no
// further ':', no trailing '\', at most 259 characters, and a final
// component that cannot name a device.  False, and out empty, for any other
// path: the caller then makes it absolute first.  Declining costs only
// time; accepting a path that making absolute would change would give one
// picture two entries.
bool plainEntryIdentityOf(const char* path, char (&out)[kPathBuffer]);

// The identity of a relative path's entry formed from its text and the
// current directory alone, for the paths that GetFullPathNameA would only
// join to currentDirectory, one '\' between them: a currentDirectory that
// plainEntryIdentityOf would take, or a drive's root ("C:\"), and a path
// of components as such a path has them after its "C:\" (no drive, no
// leading separator).  False, and out empty, for any other pair, or when
// the joined text passes 259 characters.
bool plainRelativeEntryIdentityOf(const char* currentDirectory, const char* path, char (&out)[kPathBuffer]);

}  // namespace glim

#endif
