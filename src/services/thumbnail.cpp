// One entry per cleaned path; four decoder threads take queued loads newest request first, and
// finished bitmaps are stored on the interface thread in a least-recently-used list.

#include "services/thumbnail.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "model/photo_extensions.h"
#include "model/task.h"

namespace tavrin {
namespace {

constexpr std::size_t kMaxParallelDecodes = 4;

bool hasPictureExtension(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(name.substr(dot));
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (std::string_view known : kJpegExtensions) {
    if (ext == known) return true;
  }
  using namespace std::string_view_literals;
  for (std::string_view known : {kPngExtension, ".bmp"sv, ".webp"sv, ".gif"sv, ".jxl"sv}) {
    if (ext == known) return true;
  }
  return false;
}

}  // namespace

// Outlives the cache while posted callbacks still point at it (weakly).
struct ThumbnailCache::Shared : std::enable_shared_from_this<Shared> {
  struct Entry {
    thumbState state = thumbNone;
    ThumbnailBitmap bitmap;                       // while ready
    std::list<const std::string*>::iterator use;  // place in `recent` while ready
    std::uint64_t queuedAs = 0;                   // its load's place in `queue`; 0 when none
  };
  struct Load {
    std::string key, path;
    DispatchFunc dispatch;
  };

  ThumbnailDecoder decode;
  ThumbnailLimits limits;

  mutable std::mutex mu;  // guards everything below
  // Node-based, so the keys that `recent` points at stay put.
  std::unordered_map<std::string, Entry> entries;
  std::list<const std::string*> recent;  // ready entries, most recently shown first
  std::map<std::uint64_t, Load> queue;   // by request stamp; the newest is taken first
  std::uint64_t stamp = 0;
  std::condition_variable wake;
  std::vector<std::thread> decoders;
  bool closing = false;

  void enqueue(std::unordered_map<std::string, Entry>::iterator entry, std::string_view path,
               const DispatchFunc& dispatch) {
    entry->second.state = thumbLoading;
    entry->second.queuedAs = ++stamp;
    queue.emplace(stamp, Load{entry->first, std::string(path), dispatch});
    if (queue.size() > limits.queued) {
      // Nobody asked for the oldest load for a long while: its row is gone. Forget it, so the
      // row asks again if it ever shows.
      auto oldest = queue.begin();
      entries.erase(oldest->second.key);
      queue.erase(oldest);
    }
    if (decoders.size() < kMaxParallelDecodes) {
      try {
        decoders.emplace_back(&Shared::decodeLoads, this);
      } catch (const std::system_error&) {
        // No new thread: the ones running will get to it. With none at all, give up on the
        // picture rather than ask for a thread on every frame.
        if (decoders.empty()) forgetLoad(entry->first, thumbFailed);
        return;
      }
    }
    wake.notify_one();
  }

  // Drops the key's queued load, if any, and leaves the key in `state`.
  void forgetLoad(const std::string& key, thumbState state) {
    auto [entry, added] = entries.try_emplace(key);
    if (entry->second.queuedAs != 0) queue.erase(entry->second.queuedAs);
    entry->second.queuedAs = 0;
    entry->second.state = state;
  }

  void markUsed(Entry& entry) { recent.splice(recent.begin(), recent, entry.use); }

  // A queued load asked for again moves to the front of the queue.
  void bump(Entry& entry) {
    auto load = queue.extract(entry.queuedAs);
    load.key() = entry.queuedAs = ++stamp;
    queue.insert(std::move(load));
  }

  // On the interface thread.
  void store(const std::string& key, ThumbnailBitmap bitmap) {
    std::lock_guard lock(mu);
    forgetLoad(key, thumbReady);
    auto entry = entries.find(key);
    const bool known = entry->second.bitmap != nullptr;
    entry->second.bitmap = std::move(bitmap);
    if (known) {
      markUsed(entry->second);
      return;
    }
    recent.push_front(&entry->first);
    entry->second.use = recent.begin();
    while (recent.size() > limits.kept) {
      entries.erase(entries.find(*recent.back()));
      recent.pop_back();
    }
  }

  void decodeLoads() {
    std::unique_lock lock(mu);
    for (;;) {
      wake.wait(lock, [&] { return closing || !queue.empty(); });
      if (closing) return;
      Load load = std::move(queue.extract(std::prev(queue.end())).mapped());
      if (auto entry = entries.find(load.key); entry != entries.end()) entry->second.queuedAs = 0;
      lock.unlock();

      Result<RgbaImage> image = decode(load.path, kThumbnailSize);
      if (image) {
        auto decoded = std::make_shared<const RgbaImage>(std::move(*image));
        load.dispatch([weak = weak_from_this(), key = load.key, decoded] {
          if (const auto shared = weak.lock()) shared->store(key, decoded);
        });
      }
      lock.lock();
      if (!image) forgetLoad(load.key, thumbFailed);  // nothing is posted for a failure
    }
  }
};

ThumbnailCache::ThumbnailCache(ThumbnailDecoder decoder, ThumbnailLimits limits)
    : shared_(std::make_shared<Shared>()) {
  shared_->decode = std::move(decoder);
  shared_->limits = {std::max<std::size_t>(limits.kept, 1),
                     std::max<std::size_t>(limits.queued, 1)};
}

ThumbnailCache::~ThumbnailCache() {
  {
    std::lock_guard lock(shared_->mu);
    shared_->closing = true;
    shared_->queue.clear();
  }
  shared_->wake.notify_all();
  for (std::thread& decoder : shared_->decoders) decoder.join();
}

ThumbnailBitmap ThumbnailCache::GetOrLoad(std::string_view path, const DispatchFunc& dispatch) {
  if (!hasPictureExtension(path)) return nullptr;
  std::string key = CleanPath(path);
  std::lock_guard lock(shared_->mu);
  auto [entry, added] = shared_->entries.try_emplace(std::move(key));
  Shared::Entry& e = entry->second;
  switch (e.state) {
    case thumbReady:
      shared_->markUsed(e);
      return e.bitmap;
    case thumbLoading:
      if (e.queuedAs != 0) shared_->bump(e);
      return nullptr;
    case thumbFailed:
      return nullptr;
    case thumbNone:
      shared_->enqueue(entry, path, dispatch);
      return nullptr;
  }
  return nullptr;
}

void ThumbnailCache::Clear() {
  std::lock_guard lock(shared_->mu);
  shared_->entries.clear();
  shared_->recent.clear();
  shared_->queue.clear();
}

thumbState ThumbnailCache::StateOf(std::string_view path) const {
  std::lock_guard lock(shared_->mu);
  const auto entry = shared_->entries.find(CleanPath(path));
  return entry == shared_->entries.end() ? thumbNone : entry->second.state;
}

std::unique_ptr<ThumbnailCache> NewThumbnailCache() {
  return std::make_unique<ThumbnailCache>();
}

}  // namespace tavrin
