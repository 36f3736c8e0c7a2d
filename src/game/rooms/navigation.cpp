#include "navigation.hpp"

#include <stdexcept>
#include <unordered_map>

#include "model/button_pass_manager.hpp"

namespace er::rooms {

namespace {

struct BackIndex {
  std::unordered_map<std::string_view, const BackRule*> byId;
  BackIndex() {
    for (const BackRule& rule : kBackRules)
      for (std::string_view id : rule.from) {
        if (id.empty()) break;
        // Two rules for one view would make the way back ambiguous, so the first lookup throws.
        if (!byId.emplace(id, &rule).second) throw std::logic_error("a view has two back rules");
      }
  }
};

const BackIndex& backIndex() {
  static const BackIndex index;
  return index;
}

}  // namespace

std::string_view turnedWall(std::string_view id, int direction) {
  for (const auto& ring : kWallRings)
    for (std::size_t i = 0; i < ring.size(); ++i)
      if (ring[i] == id)
        return ring[(i + ring.size() + static_cast<std::size_t>(direction > 0 ? 1 : -1)) % ring.size()];
  return {};
}

const BackRule* findBackRule(std::string_view id) {
  const auto& byId = backIndex().byId;
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

std::size_t backRuleViewCount() { return backIndex().byId.size(); }

}  // namespace er::rooms

namespace er {

void Rooms::turn(int direction) {
  if (auto next = rooms::turnedWall(wallNo, direction); !next.empty()) wallNo = next;
  Display();
}

void Rooms::goBack() {
  // Whatever a lock has entered so far is dropped, even when the view stays.
  if (locks_) locks_->lockValue = 0;
  if (const rooms::BackRule* rule = rooms::findBackRule(wallNo)) {
    switch (rule->kind) {
      case rooms::BackRule::Kind::Parent:
        wallNo = rule->to;
        break;
      case rooms::BackRule::Kind::ByFlag:
        wallNo = rule->flag.in(*this) == 1 ? rule->to : rule->toElse;
        break;
      case rooms::BackRule::Kind::Fade:
        // The fade changes the view at its darkest step; the id stays for now.
        fades.start(*this, Fades::kPassage);
        playOnce(this->*rule->sound);
        break;
    }
  }
  Display();
}

}  // namespace er
