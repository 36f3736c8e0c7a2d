#pragma once
// Percent-encoding for the text put into a URL or a file URI.
#include <string>
#include <string_view>

namespace er {

// Appends `s` to `out` with every byte encoded as "%XX" (upper-case hex),
// except letters, digits, '-', '.', '_', '~' and the bytes in `alsoPlain`.
void percentEncode(std::string& out, std::string_view s, std::string_view alsoPlain = {});

}  // namespace er
