// The pictures that no decoder here reads, gathered by kind for a command's
// summary: "16 WebP pictures: no decoder for them here".
#ifndef GLIM_COMMAND_UNDECODABLE_H
#define GLIM_COMMAND_UNDECODABLE_H

#include <string>
#include <utility>
#include <vector>

namespace glimcommand {

class UndecodablePictures {
public:
    // One more picture of kind, named as the summary shall name it.
    void add(const std::string& kind, const std::string& name);
    bool empty() const { return kinds_.empty(); }
    // One line per kind on standard output, in the order the kinds came:
    // the count, what became of them, and every name.
    void print(const char* outcome) const;

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> kinds_;
};

}  // namespace glimcommand

#endif
