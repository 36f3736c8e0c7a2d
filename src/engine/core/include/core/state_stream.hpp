#pragma once
// A state kept as bytes is written and read by one function of its shape,
//
//   template <class S, class State> void sync(S& s, State& state) {
//     s.value(state.count);   // a number, a pointer, a plain struct
//     s.text(state.name);     // a length, then the bytes
//     s.block(state.items);   // a length, then the elements as they lie in memory
//   }
//
// called with a StateWriter to write it and with a StateReader to read it
// back, so that writing and reading cannot drift apart. Both have the same
// members, each given the piece of state by reference: the writer copies it
// out (State may then be const), the reader puts what it reads there.
// `Length` is the type a length is written as.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace er {

// Appends to a string through a cursor: the string grows in large steps and
// is cut to what was written by `finish`.
template <class Length>
class StateWriter {
 public:
  static constexpr bool kReading = false;
  explicit StateWriter(std::string& out) : out_(out) {
    out_.resize(std::max<std::size_t>(out_.capacity(), 256));
    buf_ = out_.data();
    end_ = out_.size();
  }
  StateWriter(const StateWriter&) = delete;
  StateWriter& operator=(const StateWriter&) = delete;

  // Inlined: one compare and one fixed-size copy per value. A bool is one
  // byte, 0 or 1.
  template <class T>
  [[gnu::always_inline]] void value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::is_same_v<T, bool>) {
      value(static_cast<std::uint8_t>(v));
    } else {
      if (at_ + sizeof(T) > end_) grow(sizeof(T));
      std::memcpy(buf_ + at_, &v, sizeof(T));
      at_ += sizeof(T);
    }
  }
  // A container's length; the reader resizes the container to it.
  template <class C>
  void length(const C& c) {
    value(static_cast<Length>(c.size()));
  }
  void text(const std::string& t) {
    length(t);
    bytes(t.data(), t.size());
  }
  template <class T>
  void block(const std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    length(v);
    if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
  }
  // A value written as what `map.encode` makes of it, read back through
  // `map.decode` (an object by its index in a list, for instance).
  template <class T, class Map>
  void mapped(const T& v, const Map& map) {
    value(map.encode(v));
  }
  // Cuts the string to what was written.
  void finish() { out_.resize(at_); }

 private:
  std::string& out_;
  char* buf_ = nullptr;
  std::size_t at_ = 0, end_ = 0;
  void bytes(const void* p, std::size_t n) {
    if (at_ + n > end_) grow(n);
    std::memcpy(buf_ + at_, p, n);
    at_ += n;
  }
  [[gnu::noinline]] void grow(std::size_t n) {
    out_.resize(std::max(2 * end_, at_ + n));
    buf_ = out_.data();
    end_ = out_.size();
  }
};

// Reads what a StateWriter of the same Length wrote; throws
// std::runtime_error("WHAT ends early") where the bytes run out.
template <class Length>
class StateReader {
 public:
  static constexpr bool kReading = true;
  StateReader(const std::string& in, const char* what) : data_(in.data()), end_(in.size()), what_(what) {}

  template <class T>
  [[gnu::always_inline]] void value(T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::is_same_v<T, bool>) {
      std::uint8_t b = 0;
      value(b);
      v = b != 0;
    } else {
      need(sizeof(T));
      std::memcpy(&v, data_ + at_, sizeof(T));
      at_ += sizeof(T);
    }
  }
  template <class C>
  void length(C& c) {
    Length n{};
    value(n);
    c.resize(static_cast<std::size_t>(n));
  }
  void text(std::string& t) {
    Length n{};
    value(n);
    need(n);
    t.assign(data_ + at_, static_cast<std::size_t>(n));
    at_ += static_cast<std::size_t>(n);
  }
  template <class T>
  void block(std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Length n{};
    value(n);
    if (static_cast<std::uint64_t>(n) > (end_ - at_) / sizeof(T)) fail();
    v.resize(static_cast<std::size_t>(n));
    if (!v.empty()) std::memcpy(v.data(), data_ + at_, v.size() * sizeof(T));
    at_ += v.size() * sizeof(T);
  }
  template <class T, class Map>
  void mapped(T& v, const Map& map) {
    decltype(map.encode(v)) code{};
    value(code);
    map.decode(code, v);
  }
  // Whether every byte was read.
  bool done() const { return at_ == end_; }

 private:
  const char* data_;
  std::size_t end_;
  std::size_t at_ = 0;
  const char* what_;
  [[gnu::always_inline]] void need(std::uint64_t n) const {
    if (n > end_ - at_) fail();
  }
  [[noreturn, gnu::noinline]] void fail() const { throw std::runtime_error(std::string(what_) + " ends early"); }
};

}  // namespace er
