// Text chunks of PNG files: how the hosts mark the pictures they write, so
// that they know them again.  Portable: bytes in, bytes out.
#ifndef GLIM_HOSTS_PNGTEXT_H
#define GLIM_HOSTS_PNGTEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// Inserts a tEXt chunk keyword=text right after the header chunk of the PNG
// file in png.  False, with png unchanged, when png is no PNG file or the
// keyword is not 1 to 79 characters.
bool addTextChunk(std::vector<std::uint8_t>& png, const std::string& keyword, const std::string& text);

// The PNG file that begins with these bytes holds an intact tEXt chunk
// keyword=text before its image data.  The bytes may stop anywhere: a
// chunk that does not end within them does not count.
bool hasTextChunk(const std::uint8_t* bytes, std::size_t size, const std::string& keyword, const std::string& text);

}  // namespace imaging

#endif
