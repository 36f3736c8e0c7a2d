#include "solver/packed_state.hpp"

#include <zstd.h>

#include <cstring>
#include <stdexcept>

#include "core/state_stream.hpp"

namespace er::solver {

namespace {

// A length as 64 bits; a list of plain values as its bytes.
using Writer = StateWriter<std::uint64_t>;
using Reader = StateReader<std::uint64_t>;

// A whole state's bytes, both ways: every member of the world's snapshot and
// of the advert network's state, but the names of the preference store's
// keys, which the packed state keeps shared beside them.
template <class S, class G>
void sync(S& s, G& g) {
  auto& w = g.world;
  s.block(w.objects);
  s.text(w.fields);
  s.text(w.latentFields);
  s.block(w.started);
  s.block(w.prefValues);
  s.block(w.calls);
  s.text(w.scene);
  s.value(w.load);
  s.value(w.layout);
  s.value(w.frame);
  s.value(w.now);
  s.value(w.nextSeq);
  auto& ads = g.ads;
  s.block(ads.live);
  s.value(ads.showing);
  s.value(ads.showingFormat);
  s.value(ads.shownAt);
  s.value(ads.rewardEarned);
}

std::string serialise(const GameState& g) {
  std::string out;
  Writer w(out);
  sync(w, g);
  w.finish();
  return out;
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
  if (ZSTD_isError(n) || n != size) throw std::runtime_error("packed state: damaged");
  subtract(raw, reference_);
  GameState g;
  Reader in(raw, "packed state:");
  sync(in, g);
  g.world.prefNames = p.prefNames;
  return g;
}

}  // namespace er::solver
