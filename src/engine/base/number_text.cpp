#include "base/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace er {
namespace {

// std::to_chars's shortest form: the fewest significant digits that read back
// as the same number, written as fixed or scientific, whichever is shorter
// (fixed on a tie).
template <typename T>
std::string byPrintf(T value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
  char buf[64];
  int digits = 1;
  for (; digits <= kMaxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(static_cast<double>(value)));
    T back = 0;
    if constexpr (sizeof(T) == sizeof(float))
      back = std::strtof(buf, nullptr);
    else
      back = static_cast<T>(std::strtod(buf, nullptr));
    if (back == std::fabs(value)) break;
  }
  // buf: d[.ddd]e±XX
  std::string text = buf;
  std::size_t e = text.find('e');
  std::string mantissa;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') mantissa += text[i];
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  const int exponent = std::atoi(text.c_str() + e + 1);
  const int n = static_cast<int>(mantissa.size());

  std::string scientific = mantissa.substr(0, 1);
  if (n > 1) scientific += "." + mantissa.substr(1);
  std::snprintf(buf, sizeof buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += buf;

  std::string fixed;
  if (exponent >= n - 1) {
    // A whole number: of the texts of that length, the exact value is closest.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    fixed = whole;
  } else if (exponent >= 0) {
    const auto point = static_cast<std::size_t>(exponent + 1);
    fixed = mantissa.substr(0, point) + "." + mantissa.substr(point);
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  }

  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

template <typename T>
std::string shortest(T value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
#else
  return byPrintf(value);
#endif
}

}  // namespace

std::string shortestText(double value) { return shortest(value); }
std::string shortestText(float value) { return shortest(value); }
std::string shortestTextByPrintf(double value) { return byPrintf(value); }
std::string shortestTextByPrintf(float value) { return byPrintf(value); }

}  // namespace er
