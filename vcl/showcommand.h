#pragma once

#include <qnamespace.h>

namespace vcl {

/// How the process was asked to show its first window. On Windows that is the show command of
/// its start-up information, set for instance by a shortcut to run maximised or minimised;
/// elsewhere nothing asks.
Qt::WindowState requestedWindowState();

} // namespace vcl
