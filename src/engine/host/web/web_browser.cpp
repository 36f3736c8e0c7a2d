/*
 * Hands a URL from C++ to the page's own window.open through one inline JavaScript function.
 */
#include "host/web_browser.hpp"

#include <emscripten.h>

namespace er {

EM_JS(void, er_open_in_new_tab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

void WebBrowser::open(const std::string& url) { er_open_in_new_tab(url.c_str()); }

}  // namespace er
