#pragma once
#include <string_view>
#include <vector>

#include "save/pref_store.hpp"

namespace er::save {

// Mirrors integer fields into the preference store: `load` restores only a
// stored 1 (any other value, or no value, leaves the field as it is), `save`
// writes every field under its key, changed or not (the store makes an
// unchanged write free).
class Mirror {
 public:
  void add(PrefStore& store, std::string_view key, int& field) { entries_.push_back({store.key(key), &field}); }
  void load(const PrefStore& store) const {
    for (const auto& e : entries_)
      if (store.get(e.key, 0) == 1) *e.field = 1;
  }
  void save(PrefStore& store) const {
    for (const auto& e : entries_) store.set(e.key, *e.field);
  }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    PrefKey key;
    int* field;
  };
  std::vector<Entry> entries_;
};

}  // namespace er::save
