// glim: makes, shows and inspects the thumbnails of picture folders through
// glim32.dll, as an image browser would.  The library is called from the
// main thread only; decoding and scaling run on worker threads.  Each
// command lives in a file of its own; this one only picks it.
//
// The program's manifest makes UTF-8 its ANSI code page, so every name,
// argument and message is UTF-8 text.
#include <windows.h>

#include <cstdio>
#include <string>

#include "commands.h"
#include "glim32.h"
#include "status.h"
#include "version.h"

using namespace glimcommand;

namespace {

bool onConsole(DWORD stream) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

// Output to a file or a pipe gets a buffer: without one the C runtime
// writes it a character at a time, under Wine a system call each (the help
// text took some 0.3 s).  complain() empties standard output before each
// message, so that a log taking both streams has every line in its place.
void bufferWhereNoConsole() {
    static char outputBuffer[1 << 16], errorBuffer[1 << 12];
    if (!onConsole(STD_OUTPUT_HANDLE)) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    if (!onConsole(STD_ERROR_HANDLE)) std::setvbuf(stderr, errorBuffer, _IOFBF, sizeof errorBuffer);
}

// A console that shows the output or the messages shows the program's UTF-8
// as UTF-8 while it runs, and goes back to its own code page afterwards; a
// pipe or file takes the bytes as they are.
class Utf8Console {
public:
    Utf8Console() {
        if (!onConsole(STD_OUTPUT_HANDLE) && !onConsole(STD_ERROR_HANDLE)) return;
        previous_ = GetConsoleOutputCP();
        if (previous_ == 0 || !SetConsoleOutputCP(CP_UTF8)) previous_ = 0;
    }
    ~Utf8Console() {
        if (previous_) SetConsoleOutputCP(previous_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_ = 0;
};

bool asksForHelp(const Arguments& args) {
    for (const std::string& word : args)
        if (word == "--help" || word == "-h") return true;
    return false;
}

int run(Arguments args) {
    if (args.empty()) {
        std::fputs(helpText().c_str(), stderr);
        return kFailed;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        const CommandHelp* command = args.size() > 1 ? helpOf(args[1]) : nullptr;
        std::fputs(command ? command->text : helpText().c_str(), stdout);
        return kAllDone;
    }
    if (args[0] == "--version") {
        std::printf("glim %s, with glim32.dll of thumbnail version 0x%04X\n", GLIM_VERSION_TEXT,
                    static_cast<unsigned>(GLIMGetVersion()));
        return kAllDone;
    }
    struct Command {
        const char* name;
        int (*run)(const Arguments&);
    };
    static const Command commands[] = {
        {"make", commandMake},   {"sheet", commandSheet}, {"show", commandShow},
        {"stock", commandStock}, {"info", commandInfo},   {"upgrade", commandUpgrade},
    };
    const std::string name = args[0];
    args.erase(args.begin());
    for (const Command& command : commands) {
        if (name != command.name) continue;
        if (asksForHelp(args)) {
            std::fputs(helpOf(name)->text, stdout);
            return kAllDone;
        }
        return command.run(args);
    }
    complain("unknown command " + name + "; see glim --help");
    return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    bufferWhereNoConsole();
    Utf8Console console;
    const int status = run(Arguments(argv + 1, argv + argc));
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}
