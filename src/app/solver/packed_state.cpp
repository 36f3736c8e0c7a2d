/*
 * Squeezes a game state into few bytes and restores it. Packing writes the state as one flat
 * string, XORs it with the string of a reference state, so that equal bytes become zero, and
 * compresses the result with zstd; unpacking runs the same steps backwards. A packed state can be
 * read only by a packer built on the same reference. The field order in serialise and unpack must
 * stay the same.
 */
#include "solver/packed_state.hpp"

#include <zstd.h>

#include <cstring>
#include <stdexcept>

namespace er::solver {

namespace {

// Appends values as raw memory, so the types must be trivially copyable and the bytes are meant
// for the same build of the program. A vector of three 8-byte values takes 8 + 24 = 32 bytes, its
// count first.
class Out {
 public:
  template <class T>
  void put(const T& v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  template <class T>
  void vec(const std::vector<T>& v) {
    put(static_cast<std::uint64_t>(v.size()));
    if (!v.empty()) s.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
  }
  void str(const std::string& v) {
    put(static_cast<std::uint64_t>(v.size()));
    s += v;
  }
  std::string s;
};

// Reads back what Out wrote, in the same order and with the same types. It keeps a reference, so
// the string must outlive it.
class In {
 public:
  explicit In(const std::string& s) : s_(s) {}
  template <class T>
  T get() {
    need(sizeof(T));
    T v;
    std::memcpy(&v, s_.data() + at_, sizeof v);
    at_ += sizeof v;
    return v;
  }
  template <class T>
  std::vector<T> vec() {
    auto n = get<std::uint64_t>();
    need(n * sizeof(T));
    std::vector<T> v(n);
    if (n) std::memcpy(v.data(), s_.data() + at_, n * sizeof(T));
    at_ += n * sizeof(T);
    return v;
  }
  std::string str() {
    auto n = get<std::uint64_t>();
    need(n);
    std::string v = s_.substr(at_, n);
    at_ += n;
    return v;
  }

 private:
  void need(std::size_t n) const {
    if (at_ + n > s_.size()) throw std::runtime_error("packed state: ends early");
  }
  const std::string& s_;
  std::size_t at_ = 0;
};

std::string serialise(const GameState& g) {
  const WorldSnapshot& w = g.world;
  Out o;
  o.vec(w.objects);
  o.str(w.fields);
  o.str(w.latentFields);
  o.vec(w.started);
  o.vec(w.prefValues);
  o.vec(w.calls);
  o.str(w.scene);
  o.put(w.load);
  o.put(w.layout);
  o.put(w.frame);
  o.put(w.now);
  o.put(w.nextSeq);
  o.vec(g.ads.live);
  o.put(g.ads.showing);
  o.put(g.ads.showingFormat);
  o.put(g.ads.shownAt);
  o.put(g.ads.rewardEarned);
  return o.s;
}

void subtract(std::string& s, const std::string& ref) {
  std::size_t n = std::min(s.size(), ref.size());
  // XOR undoes itself: applied twice with the same reference it gives back the string. Bytes past
  // the shorter length stay as they are.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(s[i] ^ ref[i]);
}

}  // namespace

StatePacker::StatePacker(const GameState& reference) : reference_(serialise(reference)) {}

StatePacker::Packed StatePacker::pack(const GameState& s) const {
  std::string raw = serialise(s);
  subtract(raw, reference_);
  Packed p;
  p.bytes.resize(ZSTD_compressBound(raw.size()) + sizeof(std::uint64_t));
  auto size = static_cast<std::uint64_t>(raw.size());
  // The raw length goes in front, uncompressed, because unpack needs it to size its buffer before
  // decompressing.
  std::memcpy(p.bytes.data(), &size, sizeof size);
  std::size_t n = ZSTD_compress(p.bytes.data() + sizeof size, p.bytes.size() - sizeof size, raw.data(), raw.size(), 1);
  if (ZSTD_isError(n)) throw std::runtime_error(std::string("packed state: ") + ZSTD_getErrorName(n));
  // Cuts the buffer from the worst-case bound to the bytes really used; the search keeps many
  // packed states at once.
  p.bytes.resize(n + sizeof size);
  p.bytes.shrink_to_fit();
  // The names travel beside the bytes, so they are neither serialised nor compressed.
  p.prefNames = s.world.prefNames;
  return p;
}

GameState StatePacker::unpack(const Packed& p) const {
  std::uint64_t size = 0;
  std::memcpy(&size, p.bytes.data(), sizeof size);
  std::string raw(size, '\0');
  std::size_t n = ZSTD_decompress(raw.data(), raw.size(), p.bytes.data() + sizeof size, p.bytes.size() - sizeof size);
  // A result of another length than recorded would shift the fields read next, so it counts as
  // damage.
  if (ZSTD_isError(n) || n != size) throw std::runtime_error("packed state: damaged");
  subtract(raw, reference_);
  In in(raw);
  GameState g;
  WorldSnapshot& w = g.world;
  w.objects = in.vec<ObjectState>();
  w.fields = in.str();
  w.latentFields = in.str();
  w.started = in.vec<std::uint8_t>();
  w.prefValues = in.vec<std::int64_t>();
  w.calls = in.vec<CallState>();
  w.scene = in.str();
  w.load = in.get<std::int64_t>();
  w.layout = in.get<std::uint64_t>();
  w.frame = in.get<std::int64_t>();
  w.now = in.get<Ticks>();
  w.nextSeq = in.get<std::int64_t>();
  w.prefNames = p.prefNames;
  g.ads.live = in.vec<ModelAdNetwork::SlotState>();
  g.ads.showing = in.get<std::int32_t>();
  g.ads.showingFormat = in.get<std::uint8_t>();
  g.ads.shownAt = in.get<Ticks>();
  g.ads.rewardEarned = in.get<bool>();
  return g;
}

}  // namespace er::solver
