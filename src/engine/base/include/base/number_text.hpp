#pragma once
#include <string>

namespace er {

// The shortest text that reads back as the same number ("1", "2.5", "0.1"):
// how the console and the log show numbers.
std::string shortestText(double value);
std::string shortestText(float value);

// The same, found by printing with more and more digits until the text reads
// back exactly. For C++ libraries without std::to_chars for floating point
// (the web build's); shortestText uses it there. Gives what
// std::to_chars gives.
std::string shortestTextByPrintf(double value);
std::string shortestTextByPrintf(float value);

}  // namespace er
