#include "host/process_clock.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__)
#include <time.h>
#include <unistd.h>
#endif

namespace er {

namespace {

#if defined(__linux__)
// The process's start in seconds since boot, from /proc/self/stat (field 22,
// after the command name in parentheses, which may hold blanks); < 0 when
// it cannot be read.
double startSinceBoot() {
  std::ifstream in("/proc/self/stat");
  std::string stat;
  std::getline(in, stat);
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return -1;
}
#endif

}  // namespace

double millisecondsSinceProcessStart() {
#if defined(__linux__)
  static const double start = startSinceBoot();
  timespec now{};
  if (start >= 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0)
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - start) * 1000.0;
#endif
  static const auto first = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
}

std::string processStartPrecision() {
#if defined(__linux__)
  if (startSinceBoot() >= 0) return "to within " + std::to_string(1000 / std::max(1L, sysconf(_SC_CLK_TCK))) + " ms";
#endif
  return "from the first look at the clock";
}

}  // namespace er
