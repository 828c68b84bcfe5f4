/*
 * Gathers names under their kind and prints a line for each kind. add() searches the kinds in
 * order and appends an unknown one at the end, which gives print() its order.
 */
#include "undecodable.h"

#include <cstdio>

namespace glimcommand {

void UndecodablePictures::add(const std::string& kind, const std::string& name) {
    for (auto& known : kinds_)
        if (known.first == kind) {
            known.second.push_back(name);
            return;
        }
    kinds_.push_back({kind, {name}});
}

void UndecodablePictures::print(const char* outcome) const {
    for (const auto& kind : kinds_) {
        std::string names;
        for (const std::string& name : kind.second) names += (names.empty() ? "" : ", ") + name;
        // One name reads "1 WebP picture: no decoder for it here", several read "pictures" and
        // "them".
        const bool one = kind.second.size() == 1;
        std::printf("%zu %s picture%s: no decoder for %s here, %s: %s\n", kind.second.size(), kind.first.c_str(),
                    one ? "" : "s", one ? "it" : "them", outcome, names.c_str());
    }
}

}  // namespace glimcommand
