/* What the library says about itself, in one place: read by the library's
   code and by the resource compiler for the version resource. */
#ifndef GLIM_VERSION_H
#define GLIM_VERSION_H

#define GLIM_VERSION_MAJOR 1
#define GLIM_VERSION_MINOR 1
#define GLIM_VERSION_TEXT  "1.1"
#define GLIM_COPYRIGHT     "glim32 thumbnail library 1.1. Copyright (c) 2026 the glim32 developers."

#endif
