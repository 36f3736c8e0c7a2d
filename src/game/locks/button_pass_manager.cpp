// ButtonPassManager: scene start, the binding table and what the kinds of
// lock share.
#include "model/button_pass_manager.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "lock_tables.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"

namespace er {

using namespace locks;

namespace locks {

int sequenceStep(const std::vector<int>& answer, int length, int value, int button) {
  int n = std::min(length, static_cast<int>(answer.size()));
  if (value >= 0 && value < n && answer[static_cast<std::size_t>(value)] == button) return value + 1;
  if (n > 0 && answer[0] == button) return 1;
  return 0;
}

void show(const std::vector<SceneObject*>& objects, int i, bool on) {
  if (SceneObject* o = entryOr(objects, i)) o->setActive(on);
}

}  // namespace locks

namespace {

// Binds every handler of a lock's ranges: name number n acts on position n - 1.
template <class Row>
void bindHandlers(ClassBuilder<ButtonPassManager>& b, const Row& row, int lock,
                  void (*tap)(ButtonPassManager&, int lock, int position)) {
  for (const HandlerRange& r : row.handlers)
    if (r.pattern) b.handlerFamily(r.pattern, r.first, r.last, [tap, lock](ButtonPassManager& t, int n) { tap(t, lock, n - 1); });
}

template <std::size_t N, class Row>
std::vector<int> resolve(const ClassInfo& info, const std::array<Row, N>& rows, const char* Row::*name) {
  std::vector<int> out;
  for (const Row& r : rows) out.push_back(info.handler(r.*name));
  return out;
}

}  // namespace

void ButtonPassManager::start() {
  audioSource = &object();
  conect = world().find("MoveManager");
  conect2 = world().find("ItemManager");
  moves_ = conect ? conect->behaviour<MoveManager>() : nullptr;
  items_ = conect2 ? conect2->behaviour<ItemManager>() : nullptr;
  const ClassInfo& info = classInfo();
  resetOps_ = resolve(info, kLatchLocks, &LatchLock::reset);
  sinkReturnOps_ = resolve(info, kSinkPanels, &SinkPanel::returnOp);
  passReturnOps_ = resolve(info, kButtonPassPanels, &ButtonPassPanel::returnOp);
}

int ButtonPassManager::guardOf(const RoomInt& flag) const { return moves_ && flag ? flag.in(*moves_) : 0; }

void ButtonPassManager::play(Clip* ButtonPassManager::*clip) { playOnce(this->*clip); }

void ButtonPassManager::bind(ClassBuilder<ButtonPassManager>& b) {
  using T = ButtonPassManager;
  b.field("buttonNo", &T::buttonNo)
      .field("buttonNo2", &T::buttonNo2)
      .state("Tentou1_In", &T::Tentou1_In)
      .state("Tentou2_In", &T::Tentou2_In)
      .state("Tentou3_In", &T::Tentou3_In)
      .state("Tentou4_In", &T::Tentou4_In)
      .state("Tentou5_In", &T::Tentou5_In)
      .state("Tentou6_In", &T::Tentou6_In)
      .state("Osikomi1_In", &T::Osikomi1_In)
      .state("Osikomi2_In", &T::Osikomi2_In)
      .state("conect", &T::conect)
      .state("conect2", &T::conect2)
      .ignore("conect3")
      .field("Candle_Go", &T::Candle_Go)
      .state("Candle_In", &T::Candle_In)
      .field("Button1_Go", &T::Button1_Go)
      .field("Button2_Go", &T::Button2_Go)
      .field("Button3_Go", &T::Button3_Go)
      .field("Change1_Go", &T::Change1_Go)
      .field("Change2_Go", &T::Change2_Go)
      .field("Change3_Go", &T::Change3_Go)
      .field("Change4_Go", &T::Change4_Go)
      .field("Change5_Go", &T::Change5_Go)
      .field("Iroiro1_Go", &T::Iroiro1_Go)
      .field("Iroiro2_Go", &T::Iroiro2_Go)
      .field("Iroiro3_Go", &T::Iroiro3_Go)
      .field("Iroiro4_Go", &T::Iroiro4_Go)
      .field("Iroiro5_Go", &T::Iroiro5_Go)
      .field("Iroiro6_Go", &T::Iroiro6_Go)
      .field("Tentou1_Go", &T::Tentou1_Go)
      .field("Tentou2_Go", &T::Tentou2_Go)
      .field("Tentou3_Go", &T::Tentou3_Go)
      .field("Tentou4_Go", &T::Tentou4_Go)
      .field("Tentou5_Go", &T::Tentou5_Go)
      .field("Tentou6_Go", &T::Tentou6_Go)
      .field("Osikomi1_Go", &T::Osikomi1_Go)
      .field("Osikomi2_Go", &T::Osikomi2_Go)
      .field("Tika1_Go", &T::Tika1_Go)
      .field("Tika2_Go", &T::Tika2_Go)
      .field("Tika3_Go", &T::Tika3_Go)
      .field("Tika4_Go", &T::Tika4_Go)
      .field("Button1_Sp", &T::Button1_Sp)
      .field("Button2_Sp", &T::Button2_Sp)
      .field("Button3_Sp", &T::Button3_Sp)
      .field("Change1_Sp", &T::Change1_Sp)
      .field("Change2_Sp", &T::Change2_Sp)
      .field("Change3_Sp", &T::Change3_Sp)
      .field("Change4_Sp", &T::Change4_Sp)
      .field("Change5_Sp", &T::Change5_Sp);
  // The colour cycles Iroiro1_1_Sp .. Iroiro6_4_Sp, in declaration order.
  static constexpr std::array<std::array<Sprites, 4>, 6> kColourCycles{{
      {&T::Iroiro1_1_Sp, &T::Iroiro1_2_Sp, &T::Iroiro1_3_Sp, &T::Iroiro1_4_Sp},
      {&T::Iroiro2_1_Sp, &T::Iroiro2_2_Sp, &T::Iroiro2_3_Sp, &T::Iroiro2_4_Sp},
      {&T::Iroiro3_1_Sp, &T::Iroiro3_2_Sp, &T::Iroiro3_3_Sp, &T::Iroiro3_4_Sp},
      {&T::Iroiro4_1_Sp, &T::Iroiro4_2_Sp, &T::Iroiro4_3_Sp, &T::Iroiro4_4_Sp},
      {&T::Iroiro5_1_Sp, &T::Iroiro5_2_Sp, &T::Iroiro5_3_Sp, &T::Iroiro5_4_Sp},
      {&T::Iroiro6_1_Sp, &T::Iroiro6_2_Sp, &T::Iroiro6_3_Sp, &T::Iroiro6_4_Sp},
  }};
  for (std::size_t lock = 0; lock < kColourCycles.size(); ++lock)
    for (std::size_t pos = 0; pos < 4; ++pos)
      b.field("Iroiro" + std::to_string(lock + 1) + "_" + std::to_string(pos + 1) + "_Sp", kColourCycles[lock][pos]);
  b.field("push1", &T::push1)
      .ignore("unlock")
      .ignore("open")
      .ignore("get")
      .field("push2", &T::push2)
      .field("fire", &T::fire)
      .field("Ki_Oto", &T::Ki_Oto)
      .ignore("Hineri_Oto")
      .field("Suzu_Oto", &T::Suzu_Oto)
      .state("audioSource", &T::audioSource);
  // Answers, set by the scene data beside the clues.
  b.field("Candle_Answer", &T::Candle_Answer)
      .field("Change1_Answer", &T::Change1_Answer)
      .field("Change2_Answer", &T::Change2_Answer)
      .field("Change3_Answer", &T::Change3_Answer)
      .field("Change4_Answer", &T::Change4_Answer)
      .field("Change5_Answer", &T::Change5_Answer)
      .field("Tentou1_Answer", &T::Tentou1_Answer)
      .field("Tentou2_Answer", &T::Tentou2_Answer)
      .field("Tentou3_Answer", &T::Tentou3_Answer)
      .field("Tentou4_Answer", &T::Tentou4_Answer)
      .field("Tentou5_Answer", &T::Tentou5_Answer)
      .field("Tentou6_Answer", &T::Tentou6_Answer)
      .field("Osikomi1_AnswerA", &T::Osikomi1_AnswerA)
      .field("Osikomi1_AnswerB", &T::Osikomi1_AnswerB)
      .field("Osikomi2_Answer", &T::Osikomi2_Answer)
      .field("Tika1_Answer", &T::Tika1_Answer)
      .field("Tika2_Answer", &T::Tika2_Answer)
      .field("Tika3_Answer", &T::Tika3_Answer)
      .field("Iroiro1_Answer", &T::Iroiro1_Answer)
      .field("Iroiro2_Answer", &T::Iroiro2_Answer)
      .field("Iroiro3_Answer", &T::Iroiro3_Answer)
      .field("Iroiro4_Answer", &T::Iroiro4_Answer)
      .field("Iroiro5_Answer", &T::Iroiro5_Answer)
      .field("Iroiro6_Answer", &T::Iroiro6_Answer)
      .field("Button1_Answer", &T::Button1_Answer)
      .field("Button2_Answer", &T::Button2_Answer)
      .field("Button3_Answer", &T::Button3_Answer);

  // Input handlers, one family per range of each lock's table row.
  for (int i = 0; i < static_cast<int>(kPictureCycleLocks.size()); ++i)
    bindHandlers(b, kPictureCycleLocks[static_cast<std::size_t>(i)], i, [](T& t, int l, int p) { t.pictureCycleTap(l, p); });
  for (int i = 0; i < static_cast<int>(kLampPanels.size()); ++i)
    bindHandlers(b, kLampPanels[static_cast<std::size_t>(i)], i, [](T& t, int l, int p) { t.lampTap(l, p); });
  for (int i = 0; i < static_cast<int>(kLatchLocks.size()); ++i)
    bindHandlers(b, kLatchLocks[static_cast<std::size_t>(i)], i, [](T& t, int l, int p) { t.latchTap(l, p); });
  for (int i = 0; i < static_cast<int>(kSinkPanels.size()); ++i)
    bindHandlers(b, kSinkPanels[static_cast<std::size_t>(i)], i, [](T& t, int l, int p) { t.sinkTap(l, p); });
  for (int i = 0; i < static_cast<int>(kButtonPassPanels.size()); ++i)
    bindHandlers(b, kButtonPassPanels[static_cast<std::size_t>(i)], i, [](T& t, int l, int p) { t.buttonPassTap(l, p); });

  // Resets (public) and returns (scheduled only), by the names the tables schedule.
  for (int i = 0; i < static_cast<int>(kLatchLocks.size()); ++i)
    b.handler(kLatchLocks[static_cast<std::size_t>(i)].reset, [i](T& t) { t.latchReset(i); });
  for (int i = 0; i < static_cast<int>(kSinkPanels.size()); ++i)
    b.scheduled(kSinkPanels[static_cast<std::size_t>(i)].returnOp, [i](T& t) { t.sinkReturn(i); });
  for (int i = 0; i < static_cast<int>(kButtonPassPanels.size()); ++i)
    b.scheduled(kButtonPassPanels[static_cast<std::size_t>(i)].returnOp, [i](T& t) { t.buttonPassReturn(i); });
}

}  // namespace er
