// jpeglib.h read after the Windows headers, as a decoder beside WIC code
// reads it: rpcndr.h has declared its own boolean by then, and the
// structures must still have the sizes the library was built with.
#include <windows.h>
#include <wincodec.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "windows_headers_first.h"

namespace {
struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf resume;
};

// The default handler would end the process.
[[noreturn]] void return_to_caller(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<Errors*>(cinfo->err)->resume, 1);
}
}  // namespace

int jpeg_create_decompress_error_after_windows_headers() {
    jpeg_decompress_struct cinfo;
    Errors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = return_to_caller;
    if (setjmp(errors.resume)) return errors.manager.msg_code;
    // The library compares the caller's structure size with its own here.
    jpeg_create_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}
