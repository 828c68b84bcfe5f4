#pragma once

// The libjpeg error code (JERR_...) that creating a decompressor reports
// from a file that read the Windows headers before jpeglib.h, or 0.
int jpeg_create_decompress_error_after_windows_headers();
