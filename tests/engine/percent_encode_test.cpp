// Percent-encoding, shared by the links the game opens and the read-only
// file URI of the save store: what stays plain and how every other byte is
// written.
#include "base/percent_encode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace er {
namespace {

TEST(PercentEncodeTest, KeepsUnreservedBytesAndEncodesTheRestInUpperCaseHex) {
  struct Case {
    std::string in;
    std::string alsoPlain;
    std::string out;
  };
  const Case cases[] = {
      {"AZaz09-._~", "", "AZaz09-._~"},
      {"a b&c=d?e#f+g%", "", "a%20b%26c%3Dd%3Fe%23f%2Bg%25"},
      {"/home/p", "", "%2Fhome%2Fp"},
      {"/home/p", "/", "/home/p"},
      {"/saves/my game?", "/", "/saves/my%20game%3F"},
      {"caf\xc3\xa9", "", "caf%C3%A9"},  // each byte of a UTF-8 letter
      {std::string("\x00\x1f\x7f\xff", 4), "", "%00%1F%7F%FF"},
      {"", "/", ""},
  };
  for (const Case& c : cases) {
    std::string out = "pre:";
    percentEncode(out, c.in, c.alsoPlain);
    EXPECT_EQ(out, "pre:" + c.out) << "encoding '" << c.in << "' with '" << c.alsoPlain << "' plain";
  }
}

}  // namespace
}  // namespace er
