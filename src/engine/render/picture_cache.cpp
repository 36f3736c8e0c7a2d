#include "render/picture_cache.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/log.hpp"

namespace er {

namespace {

// Rows in runs: each run opaque in the same columns of every row (at least
// half the width, between its edges), or not. Runs shorter than kMinBand
// rows join the run before them as not opaque.
constexpr int kMinBand = 16;

std::vector<RowBand> rowBands(SDL_Surface& s) {
  std::vector<RowBand> bands;
  const bool hasAlpha = s.format->Amask != 0;
  if (hasAlpha && s.format->BytesPerPixel != 4) return {{0, s.h, false}};
  SDL_LockSurface(&s);
  for (int y = 0; y < s.h; ++y) {
    int x0 = 0, x1 = s.w;
    if (hasAlpha) {
      const auto* row = static_cast<const std::uint8_t*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch;
      auto opaqueAt = [&](int x) {
        std::uint32_t p;
        std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
        return (p & s.format->Amask) == s.format->Amask;
      };
      while (x0 < s.w && !opaqueAt(x0)) ++x0;
      while (x1 > x0 && !opaqueAt(x1 - 1)) --x1;
      for (int x = x0; x < x1; ++x)
        if (!opaqueAt(x)) {
          x1 = x0;
          break;
        }
    }
    const bool opaque = x1 - x0 >= std::max(1, s.w / 2);
    if (!bands.empty() && bands.back().opaque == opaque &&
        (!opaque || (bands.back().x0 == x0 && bands.back().x1 == x1)))
      ++bands.back().y1;
    else
      bands.push_back(opaque ? RowBand{y, y + 1, true, x0, x1} : RowBand{y, y + 1, false, 0, s.w});
  }
  SDL_UnlockSurface(&s);
  // Short opaque runs are drawn blended with their neighbours.
  std::vector<RowBand> merged;
  for (RowBand b : bands) {
    if (b.opaque && b.y1 - b.y0 < kMinBand) b = RowBand{b.y0, b.y1, false, 0, s.w};
    if (!merged.empty() && !merged.back().opaque && !b.opaque)
      merged.back().y1 = b.y1;
    else
      merged.push_back(b);
  }
  return merged;
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

// The sprite's name and shape count are left out: equal keys still hash alike, and operator==
// tells apart those that differ only there.
std::size_t PictureKeyHash::operator()(const PictureKey& k) const {
  std::size_t h = std::hash<const void*>()(k.sprite);
  h = h * 31 + std::hash<std::string>()(k.label);
  h = h * 31 + static_cast<std::size_t>(k.w);
  return h * 31 + static_cast<std::size_t>(k.h);
}

PictureCache::PictureCache(SDL_Renderer* sdl, Log& log, CacheSettings settings)
    : sdl_(sdl), log_(log), settings_(settings) {
  for (int i = 0; i < settings_.threads; ++i) workers_.emplace_back([this] { work(false); });
  // One more for the pictures a frame waits for, so that they never queue
  // behind the larger pictures made ahead of need.
  if (settings_.threads > 0) workers_.emplace_back([this] { work(true); });
}

PictureCache::~PictureCache() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    queue_.clear();
    urgent_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
  clear();
}

void PictureCache::work(bool urgentOnly) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !urgent_.empty() || (!urgentOnly && !queue_.empty()); });
    if (stop_) return;
    std::deque<Job>& from = urgent_.empty() ? queue_ : urgent_;
    Job job = std::move(from.front());
    from.pop_front();
    queuedBytes_ -= job.bytes;
    running_.emplace(job.key, job.bytes);
    runningBytes_ += job.bytes;
    lock.unlock();
    Done d = run(job);
    lock.lock();
    running_.erase(job.key);
    runningBytes_ -= job.bytes;
    finishedBytes_ += d.bytes;
    finished_.push_back(std::move(d));
    done_.notify_all();
  }
}

PictureCache::Done PictureCache::run(Job& job) {
  Done d;
  d.key = job.key;
  d.surface = job.make();
  // In the textures' own format, so that making the texture is a plain copy
  // on the main thread.
  if (d.surface && d.surface->format->format != SDL_PIXELFORMAT_ARGB8888)
    d.surface.reset(SDL_ConvertSurfaceFormat(d.surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (d.surface) {
    d.bands = rowBands(*d.surface);
    d.opaque =
        d.bands.size() == 1 && d.bands.front().opaque && d.bands.front().x0 == 0 && d.bands.front().x1 == d.surface->w;
    d.bytes = pictureBytes(d.surface->w, d.surface->h);
  }
  return d;
}

void PictureCache::beginFrame() { ++frame_; }

// Without a renderer the pixels stay in finished_ until one is attached. The list is swapped out
// first, so that workers are not held up while textures are made.
void PictureCache::uploadFinished() {
  if (!sdl_) return;
  std::vector<Done> done;
  {
    std::lock_guard lock(mutex_);
    done.swap(finished_);
    finishedBytes_ = 0;
  }
  for (Done& d : done) upload(std::move(d));
}

const Picture* PictureCache::upload(Done done) {
  Picture p;
  p.opaque = done.opaque;
  if (!p.opaque && std::any_of(done.bands.begin(), done.bands.end(), [](const RowBand& b) { return b.opaque; }))
    p.bands = std::move(done.bands);
  if (done.surface && sdl_) {
    SDL_Surface& px = *done.surface;
    p.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, px.w, px.h);
    if (p.texture) SDL_UpdateTexture(p.texture, nullptr, px.pixels, px.pitch);
    if (!p.texture) {
      log_.line(std::string("render: cannot make a texture: ") + SDL_GetError());
    } else {
      SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
      p.bytes = done.bytes;
    }
  }
  if (auto old = textures_.find(done.key); old != textures_.end()) dropTexture(old);
  textureBytes_ += p.bytes;
  Picture& stored = textures_[std::move(done.key)];
  stored = p;
  return &stored;
}

void PictureCache::dropTexture(std::unordered_map<PictureKey, Picture, PictureKeyHash>::iterator it) {
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  textureBytes_ -= it->second.bytes;
  textures_.erase(it);
}

const Picture* PictureCache::need(const PictureKey& key, const Make& make) {
  if (auto it = textures_.find(key); it != textures_.end()) {
    it->second.lastUse = frame_;
    return &it->second;
  }
  std::optional<Done> mine;
  {
    std::unique_lock lock(mutex_);
    for (std::deque<Job>* q : {&queue_, &urgent_}) {
      auto queued = std::find_if(q->begin(), q->end(), [&](const Job& j) { return j.key == key; });
      if (queued != q->end()) {
        queuedBytes_ -= queued->bytes;
        q->erase(queued);
      }
    }
    // Being drawn on a worker: wait for it rather than draw it twice.
    done_.wait(lock, [&] { return running_.count(key) == 0; });
    auto f = std::find_if(finished_.begin(), finished_.end(), [&](const Done& d) { return d.key == key; });
    if (f != finished_.end()) {
      finishedBytes_ -= f->bytes;
      mine = std::move(*f);
      finished_.erase(f);
    }
  }
  if (!mine) {
    Job job{key, make, 0};
    mine = run(job);
  }
  const Picture* p = upload(std::move(*mine));
  textures_.find(key)->second.lastUse = frame_;
  return p;
}

bool PictureCache::request(const PictureKey& key, Make make) {
  if (textures_.count(key)) return true;
  if (workers_.empty()) {
    need(key, make);
    return true;
  }
  std::optional<Done> mine;
  {
    std::lock_guard lock(mutex_);
    auto f = std::find_if(finished_.begin(), finished_.end(), [&](const Done& d) { return d.key == key; });
    if (f != finished_.end()) {
      finishedBytes_ -= f->bytes;
      mine = std::move(*f);
      finished_.erase(f);
    } else if (!running_.count(key) &&
               std::none_of(urgent_.begin(), urgent_.end(), [&](const Job& j) { return j.key == key; })) {
      auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.key == key; });
      Job job{key, std::move(make), pictureBytes(key.w, key.h)};
      if (queued != queue_.end()) {
        job = std::move(*queued);
        queue_.erase(queued);
      } else {
        queuedBytes_ += job.bytes;
      }
      urgent_.push_back(std::move(job));
    }
  }
  if (!mine) {
    wake_.notify_all();
    return false;
  }
  // Made a texture now, drawn from the next pass: a pass need not pay for
  // both the upload and the frame.
  upload(std::move(*mine));
  return false;
}

bool PictureCache::dropOldest(bool plannedToo) {
  // Small pictures (an icon, a lock's button) go after every large one: they
  // free little, are shown again and again, and a frame that waits for one
  // waits for nothing else.
  auto small = [&](const Picture& p) { return p.bytes * kSmallShare <= settings_.budgetBytes; };
  auto victim = textures_.end();
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second.lastUse >= frame_) continue;  // on screen
    if (!plannedToo && planned_.count(it->first)) continue;
    if (victim == textures_.end()) {
      victim = it;
      continue;
    }
    const bool s = small(it->second), vs = small(victim->second);
    if (s != vs ? !s : it->second.lastUse < victim->second.lastUse) victim = it;
  }
  if (victim == textures_.end()) return false;
  dropTexture(victim);
  return true;
}

std::size_t PictureCache::heldBytes() const { return textureBytes_ + queuedBytes_ + runningBytes_ + finishedBytes_; }

// Planned pictures are given up only when no other is left to drop. If the rest are all on screen,
// the cache stays over budget. Dropping a failed picture frees no bytes but still shortens the
// map, so the loop ends.
void PictureCache::endFrame() {
  std::size_t held;
  {
    std::lock_guard lock(mutex_);
    held = heldBytes();
  }
  while (held > settings_.budgetBytes) {
    std::size_t before = textureBytes_;
    if (!dropOldest(false) && !dropOldest(true)) break;
    held -= before - textureBytes_;
  }
}

void PictureCache::plan(std::vector<Planned> upcoming) {
  planned_.clear();
  for (const Planned& p : upcoming) planned_.insert(p.key);
  {
    std::lock_guard lock(mutex_);
    queue_.clear();  // a new plan replaces what the last one had not started
    queuedBytes_ = 0;
    for (const Job& j : urgent_) queuedBytes_ += j.bytes;
    std::size_t held = heldBytes();
    std::unordered_set<PictureKey, PictureKeyHash> seen;
    for (Planned& p : upcoming) {
      if (!seen.insert(p.key).second) continue;
      if (textures_.count(p.key) || running_.count(p.key) ||
          std::any_of(urgent_.begin(), urgent_.end(), [&](const Job& j) { return j.key == p.key; }) ||
          std::any_of(finished_.begin(), finished_.end(), [&](const Done& d) { return d.key == p.key; }))
        continue;
      const std::size_t bytes = pictureBytes(p.key.w, p.key.h);
      // Room is made by dropping old pictures that this plan does not hold;
      // the first picture that still does not fit ends the plan.
      while (held + bytes > settings_.budgetBytes) {
        const std::size_t before = textureBytes_;
        if (!dropOldest(false)) break;
        held -= before - textureBytes_;
      }
      if (held + bytes > settings_.budgetBytes) break;
      held += bytes;
      queuedBytes_ += bytes;
      queue_.push_back(Job{p.key, std::move(p.make), bytes});
    }
  }
  wake_.notify_all();
}

bool PictureCache::idle() {
  // One texture a call: making one costs a few milliseconds at phone size,
  // and a frame that shows a new view should not pay for several.
  std::optional<Done> next;
  {
    std::lock_guard lock(mutex_);
    if (sdl_ && !finished_.empty()) {
      next = std::move(finished_.front());
      finished_.erase(finished_.begin());
      finishedBytes_ -= next->bytes;
    }
  }
  if (next) {
    upload(std::move(*next));
    return true;
  }
  // Workers take the queue themselves, so here there is nothing left to do but wait for their next
  // finished picture.
  if (!workers_.empty()) return false;
  Job job;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    job = std::move(queue_.front());
    queue_.pop_front();
    queuedBytes_ -= job.bytes;
  }
  upload(run(job));
  return true;
}

void PictureCache::finishPlanned() {
  if (workers_.empty()) {
    while (idle()) {
    }
    return;
  }
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return queue_.empty() && urgent_.empty() && running_.empty(); });
  }
  uploadFinished();
}

PictureCache::Stats PictureCache::stats() const {
  std::lock_guard lock(mutex_);
  return Stats{heldBytes(), textures_.size(), queue_.size() + urgent_.size()};
}

void PictureCache::clear() {
  {
    std::unique_lock lock(mutex_);
    queue_.clear();
    urgent_.clear();
    queuedBytes_ = 0;
    done_.wait(lock, [&] { return running_.empty(); });
    finished_.clear();
    finishedBytes_ = 0;
  }
  for (auto& [key, pic] : textures_)
    if (pic.texture) SDL_DestroyTexture(pic.texture);
  textures_.clear();
  textureBytes_ = 0;
  planned_.clear();
}

}  // namespace er
