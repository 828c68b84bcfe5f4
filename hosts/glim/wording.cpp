#include "wording.h"

#include <cstring>

namespace glimcommand {

std::string grouped(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string counted(std::size_t n, const char* singular, const char* plural) {
    return grouped(n) + " " + (n == 1 ? std::string(singular) : plural ? std::string(plural) : singular + std::string("s"));
}

bool parseNumber(const std::string& text, int lowest, int highest, int& value) {
    if (text.empty() || text.size() > 9) return false;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    if (number < lowest || number > highest) return false;
    value = number;
    return true;
}

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The device that name stands for, or the empty string.  Windows takes the
// part before the first dot, with trailing spaces dropped, as the device.
std::string deviceNamed(const std::string& name) {
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    std::string upperStem;
    for (char c : stem) upperStem += upper(c);
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* device : kDevices)
        if (upperStem == device) return stem;
    if (upperStem.size() == 4 && (upperStem.compare(0, 3, "COM") == 0 || upperStem.compare(0, 3, "LPT") == 0) &&
        upperStem[3] >= '1' && upperStem[3] <= '9')
        return stem;
    return std::string();
}

}  // namespace

std::string nameWindowsRefuses(const std::string& name) {
    const std::string device = deviceNamed(name);
    if (!device.empty())
        return "Windows keeps the name " + device + " for a device, so no file called " + name +
               " can be opened; rename it";
    if (!name.empty() && name != "." && name != ".." && (name.back() == '.' || name.back() == ' '))
        return std::string("its name ends in ") + (name.back() == '.' ? "a dot" : "a space") +
               ", which Windows drops from names, so it cannot be opened under its own name; rename it";
    for (char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return "its name holds a control character, which Windows refuses in file names; rename it";
        if (std::strchr("<>:\"/\\|?*", c))
            return std::string("its name holds the character ") + c +
                   ", which Windows refuses in file names (as it does < > : \" / \\ | ? *); rename it";
    }
    return std::string();
}

}  // namespace glimcommand
