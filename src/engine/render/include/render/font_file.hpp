#pragma once
#include <string>

namespace er {

// The file of the game's lettering, DejaVu Sans, where Debian's
// fonts-dejavu-core puts it (or where other systems commonly do); no
// fontconfig: the first that exists. Empty when there is none.
std::string textFontFile();

}  // namespace er
