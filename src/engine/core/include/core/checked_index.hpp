#pragma once
#include <cstddef>
#include <vector>

namespace er {

// Indexing that tolerates an index outside the vector: scene-set arrays may
// be shorter than the game expects, and indices come from play state.

// Entry i of v, or null when i lies outside it.
template <class T, class A>
T* entry(std::vector<T, A>& v, long long i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)] : nullptr;
}
template <class T, class A>
const T* entry(const std::vector<T, A>& v, long long i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)] : nullptr;
}

// Entry i of v, or `fallback` (by default T{}: 0, null) when i lies outside it.
template <class T, class A>
T entryOr(const std::vector<T, A>& v, long long i, T fallback = T{}) {
  const T* e = entry(v, i);
  return e ? *e : fallback;
}

}  // namespace er
