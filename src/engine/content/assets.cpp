/*
 * Keeps sprites and clips in two maps from name to a separately allocated object, so the pointers
 * and references handed out stay valid when later additions rehash the maps.
 */
#include "content/assets.hpp"

#include <stdexcept>

namespace er {

Sprite& AssetLibrary::addSprite(Sprite s) {
  // The name is claimed with an empty pointer first, so a duplicate is found before anything is
  // moved and the earlier sprite stays.
  auto [it, fresh] = sprites_.try_emplace(s.name);
  if (!fresh) throw DuplicateAsset("sprite defined twice: " + s.name);
  it->second = std::make_unique<Sprite>(std::move(s));
  return *it->second;
}

Clip& AssetLibrary::addClip(Clip c) {
  auto [it, fresh] = clips_.try_emplace(c.name);
  if (!fresh) throw DuplicateAsset("clip defined twice: " + c.name);
  it->second = std::make_unique<Clip>(std::move(c));
  return *it->second;
}

Sprite* AssetLibrary::sprite(std::string_view name) const {
  auto it = sprites_.find(std::string(name));
  return it == sprites_.end() ? nullptr : it->second.get();
}

Clip* AssetLibrary::clip(std::string_view name) const {
  auto it = clips_.find(std::string(name));
  return it == clips_.end() ? nullptr : it->second.get();
}

const std::string& AssetLibrary::nameOf(const Sprite* s) {
  // Static, so that the null case can return a reference too.
  static const std::string null = "null";
  return s ? s->name : null;
}

}  // namespace er
