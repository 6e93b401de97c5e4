#pragma once

#include <QApplication>
#include <memory>

namespace vcl {

/// Opens the display: the QApplication of the program, or, where the display cannot be opened,
/// one line on standard error saying so and the end of the process with exit code 1.
std::unique_ptr<QApplication> openDisplay(int& argc, char** argv);

} // namespace vcl
