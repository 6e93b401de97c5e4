#pragma once

#include <cstdint>
#include <string>

/// How the window shows the time a count took: hours:minutes:seconds:milliseconds without
/// leading zeros, hours not wrapped at 24, a negative span as 0: 1005 ms gives "0:0:1:5".
std::string ElapsedTimeText(std::int64_t milliseconds);
