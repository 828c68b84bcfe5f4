#include "status.h"

#include <cstdio>

namespace glimcommand {

void complain(const std::string& text) { std::fprintf(stderr, "glim: %s\n", text.c_str()); }

}  // namespace glimcommand
