#include "content/svg_picture.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/number_text.hpp"

namespace er {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The root element's start tag: where it lies in the text and its attributes.
struct RootTag {
  struct Attribute {
    // The value excludes its quotes, and entities in it stay undecoded.
    std::string_view name, value;
    std::size_t begin = 0, end = 0;  // the whole `name="value"`
  };
  std::size_t nameEnd = 0;  // just after "<svg"
  std::size_t close = 0;    // the '>' or "/>" that ends the tag
  std::vector<Attribute> attributes;

  // With a repeated name the first one wins. An empty value is still a value, unlike a missing
  // attribute.
  std::optional<std::string_view> get(std::string_view name) const {
    for (const Attribute& a : attributes)
      if (a.name == name) return a.value;
    return std::nullopt;
  }
};

[[noreturn]] void bad(const std::string& what) { throw std::runtime_error(what); }

// Skips the prolog (declaration, comments, doctype) and reads the <svg> tag.
RootTag readRoot(std::string_view t) {
  std::size_t i = 0;
  if (t.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  auto skipTo = [&](std::string_view end) {
    std::size_t at = t.find(end, i);
    if (at == std::string_view::npos) bad("not an SVG document (unterminated " + std::string(t.substr(i, 4)) + ")");
    i = at + end.size();
  };
  for (;;) {
    while (i < t.size() && isSpace(t[i])) ++i;
    std::string_view rest = t.substr(i);
    if (rest.substr(0, 2) == "<?")
      skipTo("?>");
    else if (rest.substr(0, 4) == "<!--")
      skipTo("-->");
    else if (rest.substr(0, 2) == "<!")
      skipTo(">");
    else
      break;
  }
  std::string_view rest = t.substr(i);
  if (rest.substr(0, 4) != "<svg" || rest.size() < 5 || !(isSpace(rest[4]) || rest[4] == '>' || rest[4] == '/'))
    bad("not an SVG document (no <svg> root element)");
  RootTag tag;
  tag.nameEnd = i + 4;
  std::size_t p = tag.nameEnd;
  for (;;) {
    while (p < t.size() && isSpace(t[p])) ++p;
    if (p >= t.size()) bad("the <svg> start tag is not closed");
    if (t[p] == '>' || t.substr(p, 2) == "/>") {
      tag.close = p;
      return tag;
    }
    RootTag::Attribute a;
    a.begin = p;
    while (p < t.size() && !isSpace(t[p]) && t[p] != '=' && t[p] != '>' && t[p] != '/') ++p;
    a.name = t.substr(a.begin, p - a.begin);
    while (p < t.size() && isSpace(t[p])) ++p;
    if (a.name.empty() || p >= t.size() || t[p] != '=') bad("the <svg> start tag is malformed");
    ++p;
    while (p < t.size() && isSpace(t[p])) ++p;
    if (p >= t.size() || (t[p] != '"' && t[p] != '\'')) bad("the <svg> start tag is malformed");
    const char quote = t[p++];
    std::size_t q = t.find(quote, p);
    if (q == std::string_view::npos) bad("the <svg> start tag is malformed");
    a.value = t.substr(p, q - p);
    p = q + 1;
    a.end = p;
    tag.attributes.push_back(a);
  }
}

// Numbers separated by blanks and/or commas; nullopt unless there are `n`.
template <std::size_t n>
std::optional<std::array<float, n>> numbers(std::string_view s) {
  std::array<float, n> out{};
  std::size_t k = 0;
  const char* c = s.data();
  const char* end = s.data() + s.size();
  while (c < end) {
    while (c < end && (isSpace(*c) || *c == ',')) ++c;
    if (c == end) break;
    // A surplus number has to stop here, before it is written past the end of the array.
    if (k == n) return std::nullopt;
    // One number up to the next separator, read with strtof (the web build's
    // C++ library has no floating-point std::from_chars). The game never sets
    // a locale, so the decimal point is always '.'.
    const char* stop = c;
    while (stop < end && !isSpace(*stop) && *stop != ',') ++stop;
    // The copy gives strtof the terminating null that a string_view lacks.
    const std::string token(c, stop);
    char* parsed = nullptr;
    out[k] = std::strtof(token.c_str(), &parsed);
    // The whole token must be used up: "1e3" passes, "10px" does not.
    if (parsed != token.c_str() + token.size()) return std::nullopt;
    c = stop;
    ++k;
  }
  if (k != n) return std::nullopt;
  return out;
}

// A length in pixels: a number, optionally followed by "px".
std::optional<float> pixels(std::string_view s) {
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  // "24px" gives 24, while "50%" and "2em" keep their unit and fail as numbers. A bare "px" is
  // left whole and fails too.
  if (s.size() > 2 && s.substr(s.size() - 2) == "px") s.remove_suffix(2);
  auto n = numbers<1>(s);
  if (!n) return std::nullopt;
  return (*n)[0];
}

std::string number(float v) { return shortestText(v); }

}  // namespace

SvgBox readSvgViewBox(std::string_view text) {
  RootTag tag = readRoot(text);
  if (auto vb = tag.get("viewBox")) {
    auto n = numbers<4>(*vb);
    // A bad viewBox is an error even when width and height are usable; they count only when
    // viewBox is absent.
    if (!n || (*n)[2] <= 0 || (*n)[3] <= 0)
      bad("the root's viewBox \"" + std::string(*vb) + "\" is not four numbers with a positive width and height");
    return SvgBox{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
  }
  auto w = tag.get("width"), h = tag.get("height");
  if (!w || !h) bad("the root element gives no size (no viewBox, width and height)");
  auto pw = pixels(*w), ph = pixels(*h);
  if (!pw || !ph || *pw <= 0 || *ph <= 0)
    bad("the root's width and height are not positive pixel lengths; give it a viewBox");
  return SvgBox{0, 0, *pw, *ph};
}

SvgBox readSvgFileViewBox(const std::filesystem::path& file) {
  // Plain system calls, one look-up of the path: a scene reads the heads of
  // hundreds of files.
  // (Non-blocking, so that a pipe under the name is refused, not waited on.)
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    throw NoSvgFile("no such file");
  }
  auto readSome = [fd](char* to, std::size_t n) {
    for (;;) {
      const ssize_t got = ::read(fd, to, n);
      if (got >= 0 || errno != EINTR) return got;
    }
  };
  // The root element sits near the start: try the head first, then the whole.
  char buf[16384];
  ssize_t n = readSome(buf, 4096);
  if (n == 4096) {
    try {
      const SvgBox box = readSvgViewBox(std::string_view(buf, 4096));
      ::close(fd);
      return box;
    } catch (const std::runtime_error&) {
    }
  }
  std::string text(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (n > 0 && (n = readSome(buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  if (n < 0) bad("cannot read the file");
  return readSvgViewBox(text);
}

std::string svgWithCamera(std::string_view text, SvgBox camera, int w, int h) {
  RootTag tag = readRoot(text);
  std::string out(text.substr(0, tag.nameEnd));
  out.reserve(text.size() + 128);
  for (const RootTag::Attribute& a : tag.attributes) {
    // These four are written anew below; keeping the old ones would repeat attributes, which XML
    // forbids.
    if (a.name == "width" || a.name == "height" || a.name == "viewBox" || a.name == "preserveAspectRatio") continue;
    out += ' ';
    out += text.substr(a.begin, a.end - a.begin);
  }
  // "none" stretches the camera box to the picture without keeping its proportions: a 100 by 50
  // box in 200 by 200 pixels is scaled by 2 across and 4 down.
  out += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" viewBox=\"" + number(camera.x) +
         ' ' + number(camera.y) + ' ' + number(camera.w) + ' ' + number(camera.h) + "\" preserveAspectRatio=\"none\"";
  out += text.substr(tag.close);
  return out;
}

}  // namespace er
