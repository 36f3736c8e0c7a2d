#pragma once
// Small indices of a fixed set of pointers, looked up often: open addressing
// in a power-of-two table at most half full, so that most lookups read one
// entry. Built again whenever the set changes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace er {

class PointerIndex {
 public:
  // Pointer i of `items` gets index i; null pointers are left out.
  template <class T>
  void assign(const std::vector<T*>& items) {
    unsigned bits = 4;
    while ((std::size_t{1} << bits) < 2 * items.size()) ++bits;
    shift_ = 64 - bits;
    table_.assign(std::size_t{1} << bits, Entry{});
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i]) continue;
      std::size_t at = slot(items[i]);
      while (table_[at].key && table_[at].key != items[i]) at = (at + 1) & mask;
      if (!table_[at].key) table_[at] = Entry{items[i], static_cast<int>(i)};  // the first of duplicates wins
    }
  }

  // The index of `p`, or -1 when it is not in the set (or null).
  int find(const void* p) const {
    if (!p || table_.empty()) return -1;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = slot(p);; at = (at + 1) & mask) {
      const Entry& e = table_[at];
      if (e.key == p) return e.index;
      if (!e.key) return -1;
    }
  }

 private:
  struct Entry {
    const void* key = nullptr;
    int index = -1;
  };
  std::vector<Entry> table_;
  unsigned shift_ = 60;

  // Fibonacci hashing: the top bits of the address times 2^64 / phi.
  std::size_t slot(const void* p) const {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) * 0x9e3779b97f4a7c15ull) >> shift_);
  }
};

}  // namespace er
