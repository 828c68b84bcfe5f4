// How a command ends, and how it tells what it does and what went wrong.
#ifndef GLIM_COMMAND_STATUS_H
#define GLIM_COMMAND_STATUS_H

#include <chrono>
#include <string>

namespace glimcommand {

// Exit statuses, also explained by --help.
enum ExitStatus {
    kAllDone = 0,
    kSomethingSkipped = 1,   // something was done and something not, each case named
    kFailed = 2,             // nothing could be done: bad command line, no folder, unusable library or output
};

inline int worse(int a, int b) { return a > b ? a : b; }

// One line on standard error, "glim: text", in place of the progress line
// if one is shown, after what standard output holds so far.
void complain(const std::string& text);

// The progress of a long command, one line rewritten in place on standard
// error at most twice a second, but only where that is a console: a log
// or a pipe gets the messages and the summary alone.  A message takes the
// line's place and the line comes back with the next show(); clear() before
// the summary leaves the summary where the line was.  One at a time.
class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Whether a show() now would be seen: on a console, and half a second
    // after the last one (the first one at once).
    bool due() const;
    void show(const std::string& text);
    void clear();

private:
    bool console_;
    std::size_t shownLength_ = 0;
    std::chrono::steady_clock::time_point lastShown_{};
    bool everShown_ = false;
};

// Seconds since start.
double secondsSince(std::chrono::steady_clock::time_point start);

}  // namespace glimcommand

#endif
