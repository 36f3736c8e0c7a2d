// Numbers as the console and the log show them. The printf-based form is the
// one a C++ library without floating-point std::to_chars uses; it must give
// exactly what std::to_chars gives.
#include "base/number_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace er {
namespace {

// Checks the text of floating-point numbers first against a table of literal strings, then against
// std::to_chars, which viaToChars wraps as the reference. The table pins the format itself; the
// comparison covers far more doubles and floats than a table could list. std::to_chars writes no
// terminating null, so the string ends at the returned pointer, and 64 bytes hold the longest
// double, which takes 24 characters.
template <typename T>
std::string viaToChars(T v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

TEST(NumberText, KnownValuesReadAsAPersonWouldWriteThem) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1, "1"},
      {2.5, "2.5"},
      {0.1, "0.1"},
      {-0.25, "-0.25"},
      {100, "100"},
      {100000, "1e+05"},
      {123456, "123456"},
      {0.0001, "1e-04"},
      {0.001, "0.001"},
      {1.5e-7, "1.5e-07"},
      {1e21, "1e+21"},
      {0, "0"},
      {-0.0, "-0"},
      {1.0 / 3, "0.3333333333333333"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortestTextByPrintf(c.value), c.text) << c.text;
    EXPECT_EQ(shortestText(c.value), c.text) << c.text;
  }
  EXPECT_EQ(shortestTextByPrintf(0.1f), "0.1");
  EXPECT_EQ(shortestTextByPrintf(16777216.0f), "16777216");
  EXPECT_EQ(shortestTextByPrintf(3.4028235e38f), "3.4028235e+38");
  EXPECT_EQ(shortestTextByPrintf(std::nanf("")), "nan");
}

TEST(NumberText, PrintfFormAgreesWithToCharsOnRandomBitPatterns) {
  // The fixed seed repeats the same patterns on every run.
  std::mt19937_64 rng(20261224);
  int compared = 0;
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isnan(d)) continue;
    ASSERT_EQ(shortestTextByPrintf(d), viaToChars(d)) << "double bits " << bits;
    auto bits32 = static_cast<std::uint32_t>(bits >> 32);
    float f;
    std::memcpy(&f, &bits32, sizeof f);
    if (std::isnan(f)) continue;
    ASSERT_EQ(shortestTextByPrintf(f), viaToChars(f)) << "float bits " << bits32;
    ++compared;
  }
  // Values near whole numbers and short decimals, where the two forms compete.
  for (int i = -100000; i <= 100000; i += 7) {
    // The largest scales pass 2^53, where neighbouring doubles lie more than one apart.
    for (double scale : {1.0, 0.001, 1e-6, 1e5, 1e15, 1e17}) {
      double d = i * scale;
      ASSERT_EQ(shortestTextByPrintf(d), viaToChars(d)) << d;
      auto f = static_cast<float>(d);
      ASSERT_EQ(shortestTextByPrintf(f), viaToChars(f)) << f;
    }
  }
  // Counts only rounds where neither value was NaN, so the random loop cannot pass by skipping
  // nearly everything.
  EXPECT_GT(compared, 100000);
}

}  // namespace
}  // namespace er
