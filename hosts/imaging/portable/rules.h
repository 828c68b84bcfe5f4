// The hosts' decisions that need no system call: when a thumbnail path may
// be written and when a thumbnail is to be made again, what its comments
// say.
#ifndef GLIM_HOSTS_RULES_H
#define GLIM_HOSTS_RULES_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace imaging {

// A thumbnail file's name: extension .GLM, any case.
bool isThumbnailName(const std::string& name);

// Why the library's thumbnail path for a picture must not be written, or
// the empty string when it may: it must be a .GLM path and not the picture.
std::string thumbnailPathProblem(const std::string& picture, const std::string& thumbnail);

// A camera's raw file and the JPEG it wrote beside it (IMG_0001.CR2,
// IMG_0001.JPG), which share one thumbnail file by the library's naming:
// one photograph, whose thumbnail the JPEG makes.
bool rawBesideJpeg(const std::string& raw, const std::string& jpeg);

// The picture's thumbnail is to be (re)made: forced, missing, or dated
// otherwise than its picture.  A thumbnail takes its picture's last-write
// time when it is made, so any change of the picture shows, even one to an
// older copy.
bool thumbnailWanted(bool force, bool thumbnailExists, std::uint64_t thumbnailWritten, std::uint64_t pictureWritten);

// A thumbnail record's comments as the hosts write them: the picture's name
// and its size, "NAME, WIDTH x HEIGHT".
std::string thumbnailComments(const std::string& name, int width, int height);

// The picture's size read back from such comments, which fill a field of
// size bytes, ended by a NUL only when shorter; false, with width and
// height left alone, when the comments carry none.
bool dimensionsInComments(const char* comments, std::size_t size, int& width, int& height);

}  // namespace imaging

#endif
