// A name shortened to fit under a thumbnail: cut in the middle, so that the
// start and the end, with the extension, stay readable and names that differ
// only at the end ("Sway_Wallpaper_Blue.png", "Sway_Wallpaper_Red.png") stay
// apart: "Sway_Wall…Blue.png".  Names are UTF-8; a cut never falls inside a
// character, nor between a character and the marks, joiners or selectors
// that belong to it.  No system call: fits measures the text.
#ifndef GLIM_HOSTS_LABEL_H
#define GLIM_HOSTS_LABEL_H

#include <functional>
#include <string>

namespace hosts {

// The ellipsis put where a name is cut, U+2026.
extern const char kEllipsis[];

// name itself when fits(name); else the most of its start and end around
// kEllipsis that fits, keeping the extension whole, the end up to half of
// what is kept; then, when not even "…" and the extension fit, the start of
// the whole name and "…"; kEllipsis alone at the very least.  fits is
// taken to grow no more true as text grows longer.
std::string middleShortened(const std::string& name, const std::function<bool(const std::string&)>& fits);

}  // namespace hosts

#endif
