#pragma once
// A game state kept small while it waits to be explored: its bytes, made
// mostly zero by subtracting a reference state (the start), then compressed
// with zstd. Unpacking gives back exactly the state packed.
#include <memory>
#include <string>
#include <vector>

#include "solver/game_session.hpp"

namespace er::solver {

class StatePacker {
 public:
  explicit StatePacker(const GameState& reference);

  struct Packed {
    std::string bytes;
    std::shared_ptr<const std::vector<std::string>> prefNames;
  };
  Packed pack(const GameState& s) const;
  GameState unpack(const Packed& p) const;

 private:
  std::string reference_;
};

}  // namespace er::solver
