#include "app/commandline.h"

#include <algorithm>
#include <filesystem>

namespace commandline {

std::optional<std::string> Answer(const std::vector<std::string>& arguments,
                                  const std::string& version) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    const std::string name = std::filesystem::path(arguments.front()).filename().string();
    const auto asked = std::find_if(arguments.begin() + 1, arguments.end(), [](const auto& arg) {
        return arg == "--help" || arg == "--version";
    });
    if (asked == arguments.end()) {
        return std::nullopt;
    }
    if (*asked == "--version") {
        return name + " " + version + "\n";
    }
    return "Usage: " + name +
           " [--help | --version]; counts in a window the ways to pay an amount with coins of "
           "50, 25, 10, 5 and 1.\n";
}

} // namespace commandline
