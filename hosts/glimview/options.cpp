/*
 * Turns the arguments into an Options in one pass from left to right. Mistakes don't stop the
 * pass: the first is kept in problem and the remaining arguments are still read. It also works out
 * a cache size from the screen's grid layout.
 */
#include "options.h"

#include <algorithm>
#include <cstdlib>

#include "grid_layout.h"

namespace glimview {

namespace {

// Accepts digits only, so signs and spaces fail. Nine digits at most keep strtol within a 32-bit
// long. value is written only on success, so a rejected number leaves the default standing.
bool wholeNumber(const std::string& text, int lowest, int highest, int& value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (number < lowest || number > highest) return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    auto fail = [&](const std::string& why) {
        if (options.problem.empty()) options.problem = why;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--slots" || argument == "--threads" || argument == "--size" || argument == "--screenshot" ||
            argument == "--settings") {
            if (!hasValue) {
                fail(argument + " needs a value");
                continue;
            }
            // Steps past the value before checking it, so a bad one isn't read again as a folder.
            const std::string& value = arguments[++i];
            if (argument == "--slots" && !wholeNumber(value, 1, 65535, options.slots))
                fail("--slots takes 1 to 65535");
            else if (argument == "--threads" && !wholeNumber(value, 1, 64, options.threads))
                fail("--threads takes 1 to 64");
            else if (argument == "--size") {
                const std::size_t x = value.find('x');
                if (x == std::string::npos || !wholeNumber(value.substr(0, x), 200, 10000, options.width) ||
                    !wholeNumber(value.substr(x + 1), 150, 10000, options.height)) {
                    // The width may have been stored before the height failed, as in "800x20";
                    // both go back to 0 so that no half size remains.
                    options.width = options.height = 0;
                    fail("--size takes WIDTHxHEIGHT, at least 200x150");
                }
            } else if (argument == "--screenshot") {
                options.screenshot = value;
            } else if (argument == "--settings") {
                options.settings = value;
            }
        } else if (argument == "--report-state") {
            options.reportState = true;
        } else if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
            fail("unknown option " + argument);
        } else if (options.folder.empty()) {
            options.folder = argument;
        } else {
            fail("one folder only: " + argument);
        }
    }
    return options;
}

int slotsForScreen(int screenWidth, int screenHeight) {
    const GridLayout screen(100000, screenWidth, screenHeight);
    // One row more than a page holds, for rows partly in view. With 10 columns and 5 rows that is
    // 60 cells, hence 180 slots; 21 cells or fewer get the minimum of 64.
    const int cells = screen.columns() * (screen.rowsPerPage() + 1);
    return std::min(65535, std::max(64, 3 * cells));
}

}  // namespace glimview
