// How a command ends, and how it names what went wrong.
#ifndef GLIM_COMMAND_STATUS_H
#define GLIM_COMMAND_STATUS_H

#include <string>

namespace glimcommand {

// Exit statuses, also explained by --help.
enum ExitStatus {
    kAllDone = 0,
    kSomethingSkipped = 1,   // a picture, thumbnail or file was left out; the rest was done
    kFailed = 2,             // bad command line, missing folder, unusable library or output
};

inline int worse(int a, int b) { return a > b ? a : b; }

// One line on standard error, "glim: text".
void complain(const std::string& text);

}  // namespace glimcommand

#endif
