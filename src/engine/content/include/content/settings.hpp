#pragma once
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace er {

// The game's settings: a JSON object of texts and numbers (content/settings.json
// holds the documented defaults), overridable by a --settings file and by
// --set KEY=VALUE on the command line.
class Settings {
 public:
  // Reads a settings file; every key it holds replaces the current value.
  // Throws std::runtime_error naming the file on a read or parse error.
  void mergeFile(const std::filesystem::path& file);
  // "KEY=VALUE"; throws std::invalid_argument when there is no '='.
  void mergeAssignment(std::string_view assignment);
  void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

  // Throws std::out_of_range naming the key when it has no value.
  const std::string& text(std::string_view key) const;
  std::string text(std::string_view key, std::string fallback) const;
  double number(std::string_view key, double fallback) const;
  bool has(std::string_view key) const { return values_.count(std::string(key)) != 0; }
  const std::map<std::string, std::string>& all() const { return values_; }

  // A number kept within [min, max] (a whole number when `whole`): a value
  // outside is clamped to the nearer end, one that is not a number gives
  // `fallback`; either way a line saying so is added to `problems`. Check a
  // size this way before it is scaled or shifted.
  double numberWithin(std::string_view key, double fallback, double min, double max, bool whole,
                      std::vector<std::string>& problems) const;
  // A text that must be one of `choices`: another gives `fallback`, with a
  // line added to `problems`.
  std::string oneOf(std::string_view key, const std::string& fallback, std::initializer_list<const char*> choices,
                    std::vector<std::string>& problems) const;
  // The keys set here that `known` has not (a misspelt or retired setting),
  // in order.
  std::vector<std::string> unknownKeys(const Settings& known) const;

 private:
  std::map<std::string, std::string> values_;
};

// Builds an https URL from a host setting and a fixed path, percent-encoding
// the query value; rejects hosts with characters that could change the URL.
std::string makeHttpsUrl(std::string_view host, std::string_view path, std::string_view queryKey = {},
                         std::string_view queryValue = {});

}  // namespace er
