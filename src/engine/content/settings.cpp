#include "content/settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/number_text.hpp"
#include "base/percent_encode.hpp"

namespace er {

void Settings::mergeFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read settings file " + file.string());
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error("settings file " + file.string() + ": " + e.what());
  }
  if (!j.is_object()) throw std::runtime_error("settings file " + file.string() + ": expected a JSON object");
  for (auto& [key, v] : j.items()) {
    if (key.rfind("//", 0) == 0) continue;  // documentation entries
    if (v.is_string())
      values_[key] = v.get<std::string>();
    else if (v.is_number_integer())
      values_[key] = std::to_string(v.get<long long>());
    else if (v.is_number())
      values_[key] = v.dump();
    else if (v.is_boolean())
      values_[key] = v.get<bool>() ? "1" : "0";
    else
      throw std::runtime_error("settings file " + file.string() + ": '" + key + "' must be a text or a number");
  }
}

void Settings::mergeAssignment(std::string_view assignment) {
  auto eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0)
    throw std::invalid_argument("expected KEY=VALUE, got '" + std::string(assignment) + "'");
  // The first '=' splits: "a=b=c" stores "b=c" under "a", and "a=" stores an empty text.
  values_[std::string(assignment.substr(0, eq))] = std::string(assignment.substr(eq + 1));
}

const std::string& Settings::text(std::string_view key) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) throw std::out_of_range("no setting named " + std::string(key));
  return it->second;
}

std::string Settings::text(std::string_view key, std::string fallback) const {
  auto it = values_.find(std::string(key));
  return it == values_.end() ? fallback : it->second;
}

double Settings::number(std::string_view key, double fallback) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return fallback;
  char* end = nullptr;
  double d = std::strtod(it->second.c_str(), &end);
  // The whole text has to be a number: "12px" stops at 'p' and gives the fallback. Empty text also
  // ends at the terminator, so the last test is what rejects it.
  return (end && *end == '\0' && end != it->second.c_str()) ? d : fallback;
}

double Settings::numberWithin(std::string_view key, double fallback, double min, double max, bool whole,
                              std::vector<std::string>& problems) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return fallback;
  char* end = nullptr;
  const double d = std::strtod(it->second.c_str(), &end);
  const std::string range = shortestText(min) + " to " + shortestText(max);
  if (!end || *end != '\0' || end == it->second.c_str() || std::isnan(d)) {
    problems.push_back("setting " + std::string(key) + " = '" + it->second + "' is not a number from " + range +
                       "; using " + shortestText(fallback));
    return fallback;
  }
  double v = std::clamp(d, min, max);
  if (whole) v = std::round(v);
  if (d < min || d > max)
    problems.push_back("setting " + std::string(key) + " = " + it->second + " is outside " + range + "; using " +
                       shortestText(v));
  else if (v != d)
    problems.push_back("setting " + std::string(key) + " = " + it->second + " is not a whole number; using " +
                       shortestText(v));
  return v;
}

std::string Settings::oneOf(std::string_view key, const std::string& fallback,
                            std::initializer_list<const char*> choices, std::vector<std::string>& problems) const {
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return fallback;
  std::string listed;
  for (const char* c : choices) {
    if (it->second == c) return it->second;
    listed += (listed.empty() ? "" : ", ") + std::string(c);
  }
  problems.push_back("setting " + std::string(key) + " = '" + it->second + "' is not one of " + listed + "; using " +
                     fallback);
  return fallback;
}

std::vector<std::string> Settings::unknownKeys(const Settings& known) const {
  std::vector<std::string> out;
  for (const auto& [key, value] : values_)
    if (!known.has(key)) out.push_back(key);
  return out;
}

namespace {

bool validHost(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
    if (!ok) return false;
  }
  return host.front() != '.' && host.front() != '-';
}

}  // namespace

std::string makeHttpsUrl(std::string_view host, std::string_view path, std::string_view queryKey,
                         std::string_view queryValue) {
  if (!validHost(host)) throw std::invalid_argument("not a host name: '" + std::string(host) + "'");
  std::string url = "https://";
  url += host;
  // Copied without encoding, so the path has to bring its own leading slash.
  url += path;
  if (!queryKey.empty()) {
    url += '?';
    percentEncode(url, queryKey);
    url += '=';
    percentEncode(url, queryValue);
  }
  return url;
}

}  // namespace er
