#pragma once

#include <optional>
#include <string>
#include <vector>

// What the program answers on its command line without opening a window: a line for --help
// and for --version, as a Linux user expects of any program. Every other argument is ignored.
namespace commandline {

/// The line (with its line feed) that `arguments` (the program's path first) ask for, or none
/// when they ask for none and the window is to open. The first of --help and --version given
/// is answered.
std::optional<std::string> Answer(const std::vector<std::string>& arguments,
                                  const std::string& version);

} // namespace commandline
