/*
 * Writes messages and the progress line to standard error without the two running into each other.
 * The ProgressLine constructed last registers itself in shownLine; complain() clears it before
 * printing, and it returns when its owner next calls show().
 */
#include "status.h"

#include <windows.h>

#include <cstdio>

namespace glimcommand {

namespace {

ProgressLine* shownLine = nullptr;

}  // namespace

void complain(const std::string& text) {
    if (shownLine) shownLine->clear();
    std::fflush(stdout);
    std::fprintf(stderr, "glim: %s\n", text.c_str());
    std::fflush(stderr);
}

ProgressLine::ProgressLine() {
    DWORD mode = 0;
    console_ = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
    shownLine = this;
}

ProgressLine::~ProgressLine() {
    clear();
    if (shownLine == this) shownLine = nullptr;
}

bool ProgressLine::due() const {
    return console_ && (!everShown_ || std::chrono::steady_clock::now() - lastShown_ >= std::chrono::milliseconds(500));
}

void ProgressLine::show(const std::string& text) {
    if (!console_) return;
    lastShown_ = std::chrono::steady_clock::now();
    everShown_ = true;
    // Spaces over what a longer line before left.
    const std::size_t padding = shownLength_ > text.size() ? shownLength_ - text.size() : 0;
    std::fprintf(stderr, "\r%s%*s", text.c_str(), static_cast<int>(padding), "");
    // The padding leaves the cursor beyond the text, so the text is written again to bring the
    // cursor back to its end.
    if (padding) std::fprintf(stderr, "\r%s", text.c_str());
    std::fflush(stderr);
    shownLength_ = text.size();
}

void ProgressLine::clear() {
    // Off a console show() returns before it sets the length, so this stays silent there too.
    if (!shownLength_) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(shownLength_), "");
    std::fflush(stderr);
    shownLength_ = 0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace glimcommand
