/*
 * Builds a small scene in memory that fills the ItemManager's fields with simple objects, pictures
 * and sounds, named so that a test can tell from a name which one it sees. Two local helpers
 * register a sprite or an object and return its name, which is then stored under a field in the
 * ItemManager's settings. Names are thus the only link between the settings and the things they
 * refer to. The settings are attached to the ItemManager object at the end, and the collected
 * parts are returned as one JSON value.
 */
#pragma once
// The ItemManager's scene as JSON, for the tests and the benchmark.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace er::test {

using nlohmann::json;

// The ItemManager's scene as JSON: sprites "slot<k>_<e>" (slot pictures),
// "zoom<n>" (zoom pictures), "coin<p>_<i>_<v>" (coin position pictures),
// clips named like their fields, objects named like the fields they fill.
inline json itemScene() {
  json sprites = json::object(), clips = json::object(), objects = json::array(), im = json::object();
  // All sprites share one 10 by 10 square, so tests can tell them apart only by name. Using a name
  // again overwrites the same entry.
  auto sprite = [&](const std::string& n) {
    sprites[n] = {{"size", {10, 10}}, {"shapes", json::array({{{"rect", {-5, -5, 5, 5}}}})}};
    return n;
  };
  // Appends without looking for an existing name, so calling it twice with one name would put two
  // objects in the scene. The extra keys are merged over the basic ones.
  auto object = [&](const std::string& n, json extra = json::object()) {
    json o = {{"name", n}};
    o.update(extra);
    objects.push_back(o);
    return n;
  };
  // Serves as a starting picture that no redraw rule produces, so a change away from it is
  // visible.
  sprite("blank");

  for (int k = 1; k <= 10; ++k) {
    json pics = json::array();
    for (int e = 0; e < (k <= 5 ? 7 : 6); ++e)
      pics.push_back(sprite("slot" + std::to_string(k) + "_" + std::to_string(e)));
    im["item" + std::to_string(k)] = pics;
    im["Item" + std::to_string(k) + "_Icon"] = object(
        "Item" + std::to_string(k) + "_Icon", {{"size", {66, 66}},
                                               {"sprite", "slot" + std::to_string(k) + "_0"},
                                               {"button", {"ItemManager.PushItem" + std::to_string(k) + "sentaku"}}});
  }
  // The order counts: element 0 is the cover of slot 1.
  json covers = json::array();
  for (int k = 1; k <= 10; ++k) covers.push_back(object("Cover" + std::to_string(k), {{"active", false}}));
  im["Item_Kesi"] = covers;
  json zoom = json::array();
  // The unused numbers 0 and 46 to 54 are kept as nulls so that an item's number stays its index.
  for (int n = 0; n < 60; ++n)
    zoom.push_back((n >= 1 && n <= 45) || n >= 55 ? json(sprite("zoom" + std::to_string(n))) : json(nullptr));
  im["about_Item"] = zoom;
  // This is the resting place of the frame, where the tests expect it when no slot is selected.
  im["Item_Flame"] = object("Item_Flame", {{"pos", {300, -252}}});
  im["Item_Panel"] = object("Item_Panel", {{"pos", {-500, 0}}});
  im["About_Item"] = object("About_Item", {{"sprite", "blank"}});
  im["About_Item_Modori"] = object("About_Item_Modori", {{"active", false}});

  for (int n = 1; n <= 45; ++n) im["Item" + std::to_string(n) + "_Ari"] = object("Item" + std::to_string(n) + "_Ari");
  im["Item38_Ari2"] = object("Item38_Ari2");

  std::vector<std::string> flagObjects = {
      "Nezi_Go",       "NeziHiki_Go", "Nezi2_Go",      "Nezi2Hiki_Go",  "Rakugaki_Go",  "Totte_Go",
      "TotteHiki_Go",  "Totte2_Go",   "Totte2Hiki_Go", "Wine_Go",       "WineHiki_Go",  "Penti_Go",
      "PentiHiki_Go",  "Fire_Go",     "FireHiki_Go",   "Fire2_Go",      "Fire2Hiki_Go", "Yogore_Go",
      "YogoreHiki_Go", "Tama_Go",     "TamaHiki_Go",   "Tama6Hiki_Go2", "Tama7_Go2"};
  // Yields both names for 2 to 20, including 6 and 7. The list above must therefore hold only
  // their extra objects, or they would be created twice.
  for (int n = 2; n <= 20; ++n) {
    flagObjects.push_back("Tama" + std::to_string(n) + "_Go");
    flagObjects.push_back("Tama" + std::to_string(n) + "Hiki_Go");
  }
  // Starting active lets a test see the redraw hide them. Tama7_Go2 starts hidden instead, as the
  // redraw leaves it alone.
  for (const auto& n : flagObjects) im[n] = object(n, {{"active", n != "Tama7_Go2"}});
  for (const char* holder : {"Panel1_Go", "Panel1Hiki_Go", "Panel2_Go", "Panel2Hiki_Go"}) {
    json arr = json::array();
    for (int i = 0; i < 3; ++i) arr.push_back(object(std::string(holder) + std::to_string(i)));
    im[holder] = arr;
  }

  const int coinPositions[] = {3, 3, 3, 4};
  // Puzzle 1 carries no number in its field names, and the number sits differently in the two
  // families, hence the tables. For p = 2 and i = 3 the object is "coin2_3" in Coin_Go2, and its
  // pictures go under Coin2_Sp3.
  const char* coinIn[] = {"Coin_Go", "Coin_Go2", "Coin_Go3", "Coin_Go4"};
  const char* coinSp[] = {"Coin_Sp", "Coin2_Sp", "Coin3_Sp", "Coin4_Sp"};
  for (int p = 1; p <= 4; ++p) {
    json images = json::array();
    for (int i = 1; i <= coinPositions[p - 1]; ++i) {
      std::string stem = "coin" + std::to_string(p) + "_" + std::to_string(i);
      images.push_back(object(stem, {{"sprite", "blank"}}));
      json pics = json::array();
      // Value 0 is the empty position, so there is one picture more than positions: four in
      // puzzles 1 to 3, five in puzzle 4.
      for (int v = 0; v <= coinPositions[p - 1]; ++v) pics.push_back(sprite(stem + "_" + std::to_string(v)));
      im[std::string(coinSp[p - 1]) + std::to_string(i)] = pics;
    }
    im[coinIn[p - 1]] = images;
  }
  for (const char* set : {"Set_Go", "Set_Go2"}) {
    json arr = json::array();
    for (int i = 0; i < 6; ++i) arr.push_back(object(std::string(set) + std::to_string(i)));
    im[set] = arr;
  }
  for (const char* c :
       {"ItemGet", "unlock", "open", "push1", "push2", "fire_Oto", "water_Oto", "tuti_Oto", "Enpitu_Oto", "yogore_Oto",
        "wine_Oto", "Kami_Oto", "Ki_Oto", "Kisimi_Oto", "Hineri_Oto", "Zabuton_Oto"}) {
    // A single very short note is enough, since the tests compare clip names and not what is
    // heard.
    clips[c] = {{"notes", json::array({{{"freq", 440}, {"seconds", 0.01}}})}};
    im[c] = c;
  }
  objects.push_back({{"name", "MoveManager"}, {"behaviours", {{"MoveManager", json::object()}}}});
  // The settings are copied into the object here, so the fields must be filled in before this
  // line.
  objects.push_back({{"name", "ItemManager"}, {"behaviours", {{"ItemManager", im}}}});
  return {{"sprites", sprites}, {"clips", clips}, {"objects", objects}};
}

}  // namespace er::test
