#include "content/svg_check.hpp"

#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

namespace er {

namespace {

[[noreturn]] void refuse(const std::string& what) { throw std::runtime_error(what); }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isNameChar(char c) { return !isSpace(c) && c != '>' && c != '/' && c != '=' && c != '<'; }

// How many numbers each path command takes per segment (0: none, as for Z).
int arity(char command) {
  switch (command | 0x20) {  // lower case
    case 'm':
    case 'l':
    case 't':
      return 2;
    case 'h':
    case 'v':
      return 1;
    case 'c':
      return 6;
    case 's':
    case 'q':
      return 4;
    case 'a':
      return 7;
    default:
      return 0;
  }
}

// Segments of a path's data: every complete group of a command's numbers is
// one (a move's first pair is none, its later pairs are lines), and every
// close is one.
std::size_t pathSegments(std::string_view d) {
  std::size_t segments = 0;
  bool moving = false;
  char command = 0;
  int numbers = 0;
  for (std::size_t i = 0; i < d.size();) {
    char c = d[i];
    if (isSpace(c) || c == ',') {
      ++i;
    } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
      // One number: sign, digits, one point, digits, exponent.
      ++i;
      bool point = c == '.';
      while (i < d.size()) {
        char n = d[i];
        if (n >= '0' && n <= '9')
          ++i;
        else if (n == '.' && !point)
          point = true, ++i;
        else if ((n == 'e' || n == 'E') && i + 1 < d.size()) {
          i += (d[i + 1] == '-' || d[i + 1] == '+') ? 2 : 1;
        } else
          break;
      }
      const int need = arity(command);
      if (need > 0 && ++numbers == need) {
        if (!moving) ++segments;
        moving = false;
        numbers = 0;
      }
    } else {
      command = c;
      moving = (c | 0x20) == 'm';
      numbers = 0;
      if (arity(c) == 0) ++segments;  // Z, or a letter nothing follows
      ++i;
    }
  }
  return segments;
}

// Numbers in a points list, two to a point.
std::size_t points(std::string_view list) {
  std::size_t numbers = 0;
  bool inNumber = false;
  for (char c : list) {
    bool part = !isSpace(c) && c != ',';
    if (part && !inNumber) ++numbers;
    inNumber = part;
  }
  return numbers / 2;
}

class Scanner {
 public:
  Scanner(std::string_view text, const SvgLimits& limits) : t_(text), limits_(limits) {}

  void run() {
    if (t_.size() > limits_.bytes)
      refuse("the file is " + std::to_string(t_.size()) + " bytes, more than the " + std::to_string(limits_.bytes) +
             " a picture may have");
    while (i_ < t_.size()) {
      std::size_t lt = t_.find('<', i_);
      if (lt == std::string_view::npos) {
        if (closed_ && !blank(t_.substr(i_))) refuse("there is text after the end of the <svg> element");
        break;
      }
      if (closed_ && !blank(t_.substr(i_, lt - i_))) refuse("there is text after the end of the <svg> element");
      i_ = lt;
      markup();
    }
    if (!started_) refuse("there is no <svg> element");
    if (!closed_) refuse("the document is cut short: its <svg> element is never closed");
  }

 private:
  std::string_view t_;
  const SvgLimits& limits_;
  std::size_t i_ = 0;
  int depth_ = 0;
  bool started_ = false, closed_ = false;
  std::size_t elements_ = 0, segments_ = 0;

  static bool blank(std::string_view s) {
    for (char c : s)
      if (!isSpace(c)) return false;
    return true;
  }

  void skipPast(std::string_view end, const char* what) {
    std::size_t at = t_.find(end, i_);
    if (at == std::string_view::npos) refuse(std::string("the document is cut short: ") + what + " is never closed");
    i_ = at + end.size();
  }

  void markup() {
    std::string_view rest = t_.substr(i_);
    if (rest.starts_with("<!--")) return skipPast("-->", "a comment");
    if (rest.starts_with("<![CDATA[")) return skipPast("]]>", "a CDATA section");
    if (rest.starts_with("<?")) return skipPast("?>", "a processing instruction");
    if (rest.starts_with("<!")) return skipPast(">", "a declaration");
    if (closed_) refuse("there is an element after the end of the <svg> element");
    if (rest.starts_with("</")) return endTag();
    startTag();
  }

  std::string_view name() {
    std::size_t from = i_;
    while (i_ < t_.size() && isNameChar(t_[i_])) ++i_;
    return t_.substr(from, i_ - from);
  }

  void endTag() {
    i_ += 2;
    std::string_view n = name();
    skipPast(">", ("the end tag </" + std::string(n)).c_str());
    if (depth_ == 0) refuse("the end tag </" + std::string(n) + "> closes nothing");
    if (--depth_ == 0) closed_ = true;
  }

  void startTag() {
    ++i_;
    std::string_view element = name();
    if (element.empty()) refuse("a '<' that starts no element");
    if (!started_ && element != "svg") refuse("the root element is <" + std::string(element) + ">, not <svg>");
    started_ = true;
    if (++elements_ > limits_.elements)
      refuse("more than " + std::to_string(limits_.elements) + " elements in the picture");
    for (;;) {
      while (i_ < t_.size() && isSpace(t_[i_])) ++i_;
      if (i_ >= t_.size()) refuse("the document is cut short inside the <" + std::string(element) + "> tag");
      if (t_[i_] == '>') {
        ++i_;
        ++depth_;
        return;
      }
      if (t_.substr(i_, 2) == "/>") {
        i_ += 2;
        if (depth_ == 0) closed_ = true;
        return;
      }
      std::string_view attribute = name();
      while (i_ < t_.size() && isSpace(t_[i_])) ++i_;
      if (i_ < t_.size() && t_[i_] == '=')
        ++i_;
      else if (i_ < t_.size() || attribute.empty())
        refuse("the <" + std::string(element) + "> tag is malformed");
      while (i_ < t_.size() && isSpace(t_[i_])) ++i_;
      if (i_ >= t_.size()) refuse("the document is cut short inside the <" + std::string(element) + "> tag");
      if (t_[i_] != '"' && t_[i_] != '\'') refuse("the <" + std::string(element) + "> tag is malformed");
      const char quote = t_[i_++];
      std::size_t end = t_.find(quote, i_);
      if (end == std::string_view::npos)
        refuse("the document is cut short inside the <" + std::string(element) + "> tag");
      std::string_view value = t_.substr(i_, end - i_);
      i_ = end + 1;
      std::size_t n = 0;
      if (element == "path" && attribute == "d")
        n = pathSegments(value);
      else if ((element == "polyline" || element == "polygon") && attribute == "points")
        n = points(value);
      if (n > limits_.pathSegments)
        refuse("a <" + std::string(element) + "> has " + std::to_string(n) + " segments, more than the " +
               std::to_string(limits_.pathSegments) + " one may have");
      segments_ += n;
      if (segments_ > limits_.pictureSegments)
        refuse("its paths have more than the " + std::to_string(limits_.pictureSegments) +
               " segments a picture may have");
    }
  }
};

}  // namespace

void checkSvgDocument(std::string_view text, const SvgLimits& limits) { Scanner(text, limits).run(); }

void checkSvgFile(const std::filesystem::path& file, const SvgLimits& limits) {
  // A file that passed is known by its path, size and time of change.
  static std::mutex mutex;
  static std::set<std::tuple<std::filesystem::path, std::uintmax_t, std::filesystem::file_time_type>> passed;
  std::error_code ec;
  auto seen = std::make_tuple(file, std::filesystem::file_size(file, ec), std::filesystem::last_write_time(file, ec));
  {
    std::lock_guard<std::mutex> guard(mutex);
    if (!ec && passed.count(seen)) return;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) refuse("cannot read the file");
  std::string text;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > limits.bytes) break;
  }
  checkSvgDocument(text, limits);
  std::lock_guard<std::mutex> guard(mutex);
  if (!ec) passed.insert(seen);
}

}  // namespace er
