// One folder as the browser shows it: its subfolders and its pictures, with
// what is known about each one's thumbnail.
#ifndef GLIMVIEW_FOLDER_H
#define GLIMVIEW_FOLDER_H

#include <windows.h>

#include <string>

#include "formats.h"
#include "grid_model.h"

namespace glimview {

// Lists folder (a full path) with the pictures that formats takes or names
// and decides, from the dates, which thumbnails are up to date.  Calls the
// library for thumbnail paths, so only on the thread that owns it.
Listing listFolder(const std::string& folder, const imaging::Formats& formats);

// One entry as listFolder would make it, or false when name is no longer
// there (or is no picture or folder).  listed are the folder's entries as
// shown: a picture that would share a thumbnail file with one of them is
// paired or refused it as listFolder would, and never takes it from the
// one that has it.
bool describeEntry(const std::string& folder, const std::string& name, const imaging::Formats& formats,
                   const std::vector<Entry>& listed, Entry& entry);

}  // namespace glimview

#endif
