// The cache keeps one entry per cleaned path; decodes run on their own threads, limited by a
// semaphore, and finished bitmaps are stored on the interface thread.

#include "services/thumbnail.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>
#include <unordered_map>

#include "model/task.h"

namespace tavrin {
namespace {

constexpr int kMaxParallelDecodes = 4;

bool hasPictureExtension(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(name.substr(dot));
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (std::string_view known : {".jpg", ".jpeg", ".png", ".bmp", ".webp", ".gif"}) {
    if (ext == known) return true;
  }
  return false;
}

}  // namespace

// Outlives the cache while background tasks or posted callbacks still hold it.
struct ThumbnailCache::Shared {
  std::mutex mu;  // guards items and states
  std::unordered_map<std::string, ThumbnailBitmap> items;
  std::unordered_map<std::string, thumbState> states;
  std::counting_semaphore<kMaxParallelDecodes> sem{kMaxParallelDecodes};
  ThumbnailDecoder decode;

  std::atomic<bool> closing{false};
  std::mutex tasksMu;
  std::condition_variable tasksDone;
  int tasks = 0;

  void setState(const std::string& key, thumbState state) {
    std::lock_guard lock(mu);
    states[key] = state;
  }
  void taskEnded() {
    std::lock_guard lock(tasksMu);
    if (--tasks == 0) tasksDone.notify_all();
  }

  // Background task of GetOrLoad: one place in the semaphore held on every way out.
  static void decodeInBackground(const std::shared_ptr<Shared>& shared, const std::string& path,
                                 const std::string& key, const DispatchFunc& dispatch) {
    struct TaskEnd {
      Shared& shared;
      ~TaskEnd() { shared.taskEnded(); }
    } taskEnd{*shared};
    shared->sem.acquire();
    struct Place {
      Shared& shared;
      ~Place() { shared.sem.release(); }
    } place{*shared};
    if (shared->closing) return;

    Result<RgbaImage> image = shared->decode(path, kThumbnailSize);
    if (!image) {
      shared->setState(key, thumbFailed);
      return;
    }
    auto decoded = std::make_shared<RgbaImage>(std::move(*image));
    dispatch([shared, key, decoded] {
      std::lock_guard lock(shared->mu);
      shared->items[key] = decoded;
      shared->states[key] = thumbReady;
    });
  }
};

ThumbnailCache::ThumbnailCache(ThumbnailDecoder decoder) : shared_(std::make_shared<Shared>()) {
  shared_->decode = std::move(decoder);
}

ThumbnailCache::~ThumbnailCache() {
  shared_->closing = true;
  std::unique_lock lock(shared_->tasksMu);
  shared_->tasksDone.wait(lock, [&] { return shared_->tasks == 0; });
}

ThumbnailBitmap ThumbnailCache::GetOrLoad(std::string_view path, const DispatchFunc& dispatch) {
  if (!hasPictureExtension(path)) return nullptr;
  std::string key = CleanPath(path);
  {
    std::lock_guard lock(shared_->mu);
    if (const auto item = shared_->items.find(key); item != shared_->items.end()) {
      return item->second;
    }
    const auto [state, added] = shared_->states.try_emplace(key, thumbLoading);
    if (!added) {
      if (state->second == thumbLoading || state->second == thumbFailed) return nullptr;
      state->second = thumbLoading;
    }
  }
  {
    std::lock_guard lock(shared_->tasksMu);
    ++shared_->tasks;
  }
  try {
    std::thread(&Shared::decodeInBackground, shared_, std::string(path), key, dispatch).detach();
  } catch (const std::exception&) {
    // No thread to decode with: treat the picture as undecodable rather than retry every frame.
    shared_->setState(key, thumbFailed);
    shared_->taskEnded();
  }
  return nullptr;
}

void ThumbnailCache::Clear() {
  std::lock_guard lock(shared_->mu);
  shared_->items.clear();
  shared_->states.clear();
}

std::unique_ptr<ThumbnailCache> NewThumbnailCache() {
  return std::make_unique<ThumbnailCache>();
}

}  // namespace tavrin
