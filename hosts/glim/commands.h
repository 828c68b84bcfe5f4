// The commands of glim, one source file each; every one takes the words of
// the command line after its name and returns an ExitStatus.
#ifndef GLIM_COMMAND_COMMANDS_H
#define GLIM_COMMAND_COMMANDS_H

#include <string>
#include <vector>

namespace glimcommand {

using Arguments = std::vector<std::string>;

int commandMake(const Arguments& args);      // make.cpp
int commandSheet(const Arguments& args);     // sheet.cpp
int commandShow(const Arguments& args);      // show.cpp
int commandStock(const Arguments& args);     // stock.cpp
int commandInfo(const Arguments& args);      // info.cpp
int commandUpgrade(const Arguments& args);   // upgrade.cpp

// glim --help, and each command's part of it (help.cpp).
struct CommandHelp {
    const char* name;
    const char* text;
};
std::string helpText();
// Null for a word that is no command.
const CommandHelp* helpOf(const std::string& command);

}  // namespace glimcommand

#endif
