// The empty descriptor that ends a delay-import table.  dlltool's libraries
// put their descriptors in .text$2, in link order; the linker sorts .text$3
// right after them.
[[gnu::used, gnu::section(".text$3"), gnu::aligned(4)]] const unsigned int delayImportTableEnd[8] = {};
