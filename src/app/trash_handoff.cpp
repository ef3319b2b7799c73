/*
 * Lets a worker have a file trashed on another thread: the returned function posts a request and
 * blocks on a shared Reply. The answer comes from the request itself or, if that is destroyed
 * without running, from AnswerWhenDropped.
 */
#include "app/trash_handoff.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace tavrin::app {

namespace {

class Reply {
 public:
  void Give(Status status) {
    {
      std::lock_guard lock(mutex_);
      // The first answer stands: a request that ran is destroyed too, and the error its destructor
      // gives is ignored here.
      if (answer_) return;
      answer_ = std::move(status);
    }
    answered_.notify_all();
  }
  Status Wait() {
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [this] { return answer_.has_value(); });
    return *answer_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable answered_;
  std::optional<Status> answer_;
};

// Held only by the posted request: when the request goes, run or not, the worker has an answer.
class AnswerWhenDropped {
 public:
  explicit AnswerWhenDropped(std::shared_ptr<Reply> reply) : reply_(std::move(reply)) {}
  ~AnswerWhenDropped() {
    reply_->Give(Fail("the program closed before the file could be moved to the trash"));
  }
  AnswerWhenDropped(const AnswerWhenDropped&) = delete;
  AnswerWhenDropped& operator=(const AnswerWhenDropped&) = delete;

 private:
  std::shared_ptr<Reply> reply_;
};

}  // namespace

MoveToTrashFunc TrashOnInterfaceThread(DispatchFunc post, TrashFunc trash) {
  return [post = std::move(post), trash = std::move(trash)](
             const std::string& path, const SourceIdentity& proven) -> Status {
    auto reply = std::make_shared<Reply>();
    auto dropped = std::make_shared<AnswerWhenDropped>(reply);
    post([reply, dropped, trash, path, proven] {
      Status same = RequireUnchanged(path, proven);
      reply->Give(same ? trash(path) : same);
    });
    // The worker gives up its own reference; kept through Wait(), it would stop a discarded
    // request from ever answering.
    dropped.reset();
    return reply->Wait();
  };
}

}  // namespace tavrin::app
