#include "save/pref_store.hpp"

#include <algorithm>

namespace er {

PrefKey PrefStore::key(std::string_view name) {
  std::string text(name);
  if (auto it = byName_.find(text); it != byName_.end()) return PrefKey{it->second};
  // names_ and slots_ grow together, so one index serves both: with two names known, the third
  // gets index 2. The new slot holds no value yet, so has() is false and get() returns its
  // fallback.
  auto index = static_cast<std::uint32_t>(names_.size());
  names_.push_back(text);
  slots_.emplace_back();
  byName_.emplace(std::move(text), index);
  return PrefKey{index};
}

void PrefAccessRecord::noteRead(std::uint32_t index) {
  if (index >= seenRead_.size()) seenRead_.resize(index + 1, false);
  if (seenRead_[index]) return;
  seenRead_[index] = true;
  read.push_back(index);
}

void PrefAccessRecord::noteWrite(std::uint32_t index, int was) {
  if (index >= seenWritten_.size()) seenWritten_.resize(index + 1, false);
  if (seenWritten_[index]) return;
  seenWritten_[index] = true;
  written.push_back(index);
  before.push_back(was);
}

int PrefStore::get(PrefKey k, int fallback) const {
  if (record_ && k.valid()) record_->noteRead(k.index);
  if (k.index >= slots_.size()) return fallback;
  const Slot& s = slots_[k.index];
  return s.present ? s.value : fallback;
}

bool PrefStore::has(PrefKey k) const {
  if (record_ && k.valid()) record_->noteRead(k.index);
  return k.index < slots_.size() && slots_[k.index].present;
}

void PrefStore::set(PrefKey k, int value) {
  if (k.index >= slots_.size()) return;
  Slot& s = slots_[k.index];
  if (s.present && s.value == value) return;  // the common case: every frame rewrites every key
  if (record_) record_->noteWrite(k.index, s.present ? s.value : 0);
  s.present = true;
  s.value = value;
  markDirty(k.index);
}

void PrefStore::deleteAll() {
  // The delete replaces every pending write; a slot that is set again later in
  // the frame is marked again, so a dirty slot always holds a value.
  if (record_)
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].present) record_->noteWrite(i, slots_[i].value);
  for (Slot& s : slots_) s = Slot{};
  dirty_.clear();
  clearPending_ = true;
}

std::vector<std::pair<std::string, int>> PrefStore::dump() const {
  std::vector<std::pair<std::string, int>> out;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].present) out.emplace_back(names_[i], slots_[i].value);
  std::sort(out.begin(), out.end());
  return out;
}

std::size_t PrefStore::count() const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.present; }));
}

void PrefStore::markDirty(std::uint32_t index) {
  Slot& s = slots_[index];
  if (s.dirty) return;
  s.dirty = true;
  dirty_.push_back(index);
}

void PrefStore::markClean() {
  // markDirty() lists a slot when it raises the flag, so walking dirty_ reaches the raised flags
  // without a scan.
  for (std::uint32_t i : dirty_) slots_[i].dirty = false;
  dirty_.clear();
  clearPending_ = false;
}

std::vector<SaveNotice> PrefStore::takeNotices() {
  std::vector<SaveNotice> out;
  out.swap(notices_);
  return out;
}

// The value comes from storage, so it skips markDirty() and is not written back.
void PrefStore::loaded(std::string_view name, int value) {
  Slot& s = slots_[key(name).index];
  s.present = true;
  s.value = value;
}

namespace {

class MemoryPrefStore final : public PrefStore {
 public:
  void commit() override { markClean(); }
};

class UnsavedPrefStore final : public PrefStore {
 public:
  explicit UnsavedPrefStore(SaveNotice notice) { notify(notice); }
  void commit() override { markClean(); }
};

}  // namespace

std::unique_ptr<PrefStore> makeMemoryPrefStore() { return std::make_unique<MemoryPrefStore>(); }
std::unique_ptr<PrefStore> makeUnsavedPrefStore(SaveNotice notice) {
  return std::make_unique<UnsavedPrefStore>(notice);
}

}  // namespace er
