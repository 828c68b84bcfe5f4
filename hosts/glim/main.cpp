// glim: makes, shows and inspects the thumbnails of picture folders through
// glim32.dll, as an image browser would.  The library is called from the
// main thread only; decoding and scaling run on worker threads.  Each
// command lives in a file of its own; this one only picks it.
#include <cstdio>
#include <string>

#include "commands.h"
#include "status.h"

using namespace glimcommand;

int main(int argc, char** argv) {
    Arguments args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kHelp, args.empty() ? stderr : stdout);
        return args.empty() ? kFailed : kAllDone;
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
    for (const Command& command : commands)
        if (name == command.name) return command.run(args);
    complain("unknown command " + name + "; see glim --help");
    return kFailed;
}
