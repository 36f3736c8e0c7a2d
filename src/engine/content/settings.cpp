/*
 * Collects settings as text under their keys and hands them back as text or as numbers. JSON files
 * and KEY=VALUE assignments write into the same map, so the last merge wins for a key. Values
 * become numbers only when read. A separate function builds an https URL from a host, a path and
 * one optional query pair.
 */
#include "content/settings.hpp"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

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
  // Values are stored one by one, so entries handled before a null, array or object throws stay
  // merged.
  for (auto& [key, v] : j.items()) {
    if (key.rfind("//", 0) == 0) continue;  // documentation entries
    if (v.is_string()) values_[key] = v.get<std::string>();
    else if (v.is_number_integer()) values_[key] = std::to_string(v.get<long long>());
    else if (v.is_number()) values_[key] = v.dump();
    else if (v.is_boolean()) values_[key] = v.get<bool>() ? "1" : "0";
    else throw std::runtime_error("settings file " + file.string() + ": '" + key + "' must be a text or a number");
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

namespace {

bool validHost(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == ':';
    if (!ok) return false;
  }
  return host.front() != '.' && host.front() != '-';
}

void percentEncode(std::string& out, std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  // Unsigned, because a negative char would give a negative index into hex. A space (0x20) becomes
  // "%20".
  for (unsigned char c : s) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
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
