#pragma once
// The pictures the renderer draws with, kept as textures within a memory
// budget, and prepared ahead of need.
//
// Turning a picture into pixels can take longer than a frame (an SVG view at
// phone size takes tens of milliseconds), so pictures expected soon are
// planned: drawn to pixels on worker threads, or, with no threads (the web
// build), one per call of `idle()` on frames with nothing else to do. A
// picture needed on screen that is not ready yet is drawn at once and the
// frame waits for it.
//
// Memory: the textures, the finished pixels waiting for upload and the
// pictures being drawn count against the budget. Pictures drawn in the last
// frame are never dropped; planned pictures are admitted in plan order while
// they fit after dropping the pictures used longest ago that are neither on
// screen nor planned, small pictures last.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace er {

class Log;
struct Sprite;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// What a cached picture is made from.
struct PictureKey {
  const Sprite* sprite = nullptr;  // null: a greybox panel
  std::string label;               // panels only
  int w = 0, h = 0;                // pixel size (0 x 0 for PNG pictures: their own size)
  // A new sprite at a freed sprite's address is another picture.
  std::string spriteName;
  std::size_t shapeCount = 0;
  friend bool operator==(const PictureKey&, const PictureKey&) = default;
};

struct PictureKeyHash {
  std::size_t operator()(const PictureKey& k) const;
};

// Rows [y0, y1) of a picture: opaque in columns [x0, x1) of every row
// (`opaque`; outside them, the rows may be transparent in part, as at the
// smoothed edges of a panel), or not.
struct RowBand {
  int y0 = 0, y1 = 0;
  bool opaque = false;
  int x0 = 0, x1 = 0;
};

struct Picture {
  SDL_Texture* texture = nullptr;  // null: nothing to draw (failed, or empty)
  bool opaque = false;             // every pixel opaque: may be drawn without blending
  // A picture opaque in some rows (or in the same columns of them) only: its
  // rows in runs of at least 16, so that those parts may be drawn without
  // blending (empty: all alike).
  std::vector<RowBand> bands;
  std::size_t bytes = 0;
  std::uint64_t lastUse = 0;  // the frame that last drew it
};

struct CacheSettings {
  // 0: kScreensOfBudget full screens of the output (a window sets it from
  // its size in pixels; elsewhere the default below).
  std::size_t budgetBytes = 96u << 20;
  // Worker threads that prepare pictures (and, when there are any, one
  // more for the pictures a frame waits for); 0: idle() does it.
  int threads = 0;
};

class PictureCache {
 public:
  // Makes a picture's pixels. Prepared pictures run it on a worker thread,
  // so it must not touch the renderer or shared state.
  using Make = std::function<SurfacePtr()>;
  struct Planned {
    PictureKey key;
    Make make;
  };
  struct Stats {
    std::size_t bytes = 0;     // textures + pixels waiting + pictures being drawn
    std::size_t pictures = 0;  // textures kept
    std::size_t queued = 0;    // planned, not started
  };

  // `sdl` may be null until attach(): pictures can be planned and made
  // before the renderer exists (while the window's renderer starts up).
  PictureCache(SDL_Renderer* sdl, Log& log, CacheSettings settings);
  void attach(SDL_Renderer* sdl) { sdl_ = sdl; }
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // A new frame is being drawn.
  void beginFrame();
  // The picture for the frame being drawn: ready, waited for, or made here.
  const Picture* need(const PictureKey& key, const Make& make);
  // After the frame: drops the pictures used longest ago while over budget.
  void endFrame();

  // The pictures expected soon, most likely first; replaces the last plan.
  void plan(std::vector<Planned> upcoming);
  // Makes one finished picture a texture or, without worker threads and
  // with none finished, makes the next planned picture. Returns whether it
  // did anything.
  bool idle();
  // Waits until every planned picture that was admitted is a texture (tests
  // and benchmarks).
  void finishPlanned();

  bool ready(const PictureKey& key) const { return textures_.count(key) != 0; }
  // A picture the next frame needs: true when it is a texture. Otherwise
  // false, and it is asked for on a worker of its own (beside those that
  // make the planned pictures, which take such pictures first when they are
  // free), whatever the budget, or,
  // when a worker has finished it, made a texture now (for the next pass).
  // Without workers it is made here, and true.
  bool request(const PictureKey& key, Make make);
  bool hasWorkers() const { return !workers_.empty(); }
  // The budget in bytes (a window sizes it to its output).
  void setBudget(std::size_t bytes) { settings_.budgetBytes = bytes; }
  std::size_t budget() const { return settings_.budgetBytes; }
  Stats stats() const;
  // Drops everything (the renderer's output changed size).
  void clear();

 private:
  struct Job {
    PictureKey key;
    Make make;
    std::size_t bytes = 0;
  };
  struct Done {
    PictureKey key;
    SurfacePtr surface;
    bool opaque = false;
    std::vector<RowBand> bands;
    std::size_t bytes = 0;
  };

  SDL_Renderer* sdl_;
  Log& log_;
  CacheSettings settings_;
  // The frame last drawn (pictures made ahead of need have lastUse 0, below
  // every frame).
  std::uint64_t frame_ = 1;
  std::unordered_map<PictureKey, Picture, PictureKeyHash> textures_;
  std::size_t textureBytes_ = 0;
  std::unordered_set<PictureKey, PictureKeyHash> planned_;

  // Shared with the workers.
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // workers: a job or stop
  std::condition_variable done_;  // main: a job finished
  std::deque<Job> queue_;         // planned, in plan order
  std::deque<Job> urgent_;        // asked for by a frame (request), first come first
  std::unordered_map<PictureKey, std::size_t, PictureKeyHash> running_;  // key -> bytes
  std::vector<Done> finished_;
  std::size_t queuedBytes_ = 0, runningBytes_ = 0, finishedBytes_ = 0;
  bool stop_ = false;
  std::vector<std::thread> workers_;

  // `urgentOnly`: the worker that makes only what frames ask for.
  void work(bool urgentOnly);
  static Done run(Job& job);
  void uploadFinished();
  const Picture* upload(Done done);
  void dropTexture(std::unordered_map<PictureKey, Picture, PictureKeyHash>::iterator it);
  // Drops the texture used longest ago that is not on screen (used in the
  // frame last drawn) and, unless `plannedToo`, not planned; false when there
  // is none.
  bool dropOldest(bool plannedToo);
  std::size_t heldBytes() const;  // mutex_ held
};

// A budget sized to the screen: full screens of pictures.
constexpr int kScreensOfBudget = 8;
// Pictures of at most this share of the budget are dropped only once no
// larger one is left to drop.
constexpr std::size_t kSmallShare = 32;

// Bytes of a w x h picture.
inline std::size_t pictureBytes(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }

}  // namespace er
