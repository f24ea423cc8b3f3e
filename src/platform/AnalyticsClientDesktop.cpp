// The desktop back end of AnalyticsClient. The main thread only hands events to a worker
// thread through a short-locked queue in memory; the worker alone touches the SQLite outbox
// and the network, so neither a locked outbox file nor a stalled collector reaches the frame.

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>

#include "platform/AnalyticsClient.h"
#include "platform/AnalyticsEventJson.h"
#include "platform/AnalyticsOutbox.h"
#include "platform/AnalyticsUploader.h"
#include "platform/Log.h"
#include "platform/Trace.h"

namespace dt {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Only a bug could make the worker take longer to stop: every wait in it is cut short.
constexpr std::chrono::seconds kStopWait{1};
// Waits before writing to a locked outbox again: doubling from the first to the last.
constexpr std::chrono::milliseconds kFirstStoreRetry{50};
constexpr std::chrono::milliseconds kLastStoreRetry{1000};
// At the stop, how long a locked outbox is tried again before the events are kept aside, and
// how often.
constexpr std::chrono::milliseconds kStopStoreWait{300};
constexpr std::chrono::milliseconds kStopStoreRetry{10};

std::int64_t SystemClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A URL as it goes into a log line: quoted, with control characters escaped.
std::string Quoted(std::string_view url) {
  return nlohmann::json(std::string(url))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The state the main thread and the worker share, kept alive by the worker if it ever had to
// be left behind.
struct Shared {
  AnalyticsClient::Settings settings;
  std::unique_ptr<AnalyticsUploader> uploader;  // none without a usable endpoint
  std::unique_ptr<AnalyticsOutbox> outbox;      // the worker's alone once it runs
  bool outboxOnDisk = false;                    // at settings.outboxPath, not in memory

  std::mutex mutex;  // guards what follows; held only for work in memory
  std::condition_variable wake;
  std::condition_variable finished;
  std::condition_variable stored;            // a batch of pending events went into the outbox
  bool storing = false;                      // a batch is out of pending, not yet stored
  std::deque<QueuedAnalyticsEvent> pending;  // reported, not yet in the outbox
  std::size_t queued = 0;                    // in the outbox or pending
  std::uint64_t sendRequests = 0;
  bool stop = false;
  bool done = false;
  AnalyticsClient::UploadStats stats;
  // The worker must not touch the log, which is main-thread only: it leaves lines here.
  std::vector<std::string> warnings;
};

void FlushWarnings(Shared& shared) {
  std::vector<std::string> warnings;
  {
    std::lock_guard lock(shared.mutex);
    warnings.swap(shared.warnings);
  }
  for (const std::string& warning : warnings) Log::Warning(warning);
}

// The worker thread: moves pending events into the outbox, and uploads the outbox's oldest
// events while a send is asked for.
class Worker {
 public:
  explicit Worker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)), s_(*shared_) {
    jitter_.seed(s_.settings.jitterSeed != 0 ? s_.settings.jitterSeed : std::random_device()());
  }

  void Run() {
    std::unique_lock lock(s_.mutex);
    if (s_.outboxOnDisk) MergeAside(lock);
    while (!s_.stop) {
      if (s_.sendRequests != seenRequests_) {
        // A new request starts a fresh send, cutting any backoff short.
        seenRequests_ = s_.sendRequests;
        sending_ = s_.uploader != nullptr;
        failures_ = 0;
        retryAt_.reset();
      }
      const Clock::time_point now = Clock::now();
      if (!s_.pending.empty() && (!storeRetryAt_ || now >= *storeRetryAt_)) {
        StorePending(lock);
        continue;
      }
      if (!unremoved_.empty() && (!storeRetryAt_ || now >= *storeRetryAt_)) {
        RemoveSent(lock);
        continue;
      }
      // Everything reported goes into the outbox before anything is sent: a send that found
      // the outbox empty would end while events still wait in memory.
      const bool canSend = sending_ && unremoved_.empty() && s_.pending.empty();
      if (canSend && (!retryAt_ || now >= *retryAt_)) {
        SendBatch(lock);
        continue;
      }
      std::optional<Clock::time_point> until;
      auto sooner = [&](const std::optional<Clock::time_point>& at) {
        if (at && (!until || *at < *until)) until = at;
      };
      if (!s_.pending.empty() || !unremoved_.empty()) sooner(storeRetryAt_);
      if (canSend) sooner(retryAt_);
      const std::size_t pendingNow = s_.pending.size();
      auto woken = [&] {
        return s_.stop || s_.sendRequests != seenRequests_ ||
               (s_.pending.size() != pendingNow && !storeRetryAt_);
      };
      if (until) {
        s_.wake.wait_until(lock, *until, woken);
      } else {
        s_.wake.wait(lock, woken);
      }
    }
    // Save what was reported last. Another program may hold the outbox for a moment: try again
    // for a short while, then keep the events beside it for the next start.
    if (!s_.pending.empty()) StorePending(lock);
    const Clock::time_point giveUp = Clock::now() + kStopStoreWait;
    while (!s_.pending.empty() && s_.outboxOnDisk && Clock::now() < giveUp) {
      lock.unlock();
      std::this_thread::sleep_for(kStopStoreRetry);
      lock.lock();
      StorePending(lock);
    }
    if (!s_.pending.empty()) KeepPendingAside();
    s_.done = true;
    s_.finished.notify_all();
  }

 private:
  // Called and returns with the lock held; the outbox is written without it.
  void StorePending(std::unique_lock<std::mutex>& lock) {
    std::vector<QueuedAnalyticsEvent> batch(std::make_move_iterator(s_.pending.begin()),
                                            std::make_move_iterator(s_.pending.end()));
    s_.pending.clear();
    s_.storing = true;
    lock.unlock();
    const bool stored = s_.outbox->AddAll(batch);
    std::size_t count = 0;
    if (stored) count = TrimOutbox();
    std::string error = stored ? std::string() : s_.outbox->LastError();
    lock.lock();
    s_.storing = false;
    s_.stored.notify_all();
    if (!stored) {
      // Back to the front of the queue, ahead of anything reported meanwhile.
      s_.pending.insert(s_.pending.begin(), std::make_move_iterator(batch.begin()),
                        std::make_move_iterator(batch.end()));
      while (s_.pending.size() > s_.settings.maxQueued) s_.pending.pop_front();
      NoteStoreFailure(fmt::format(
          "analytics: cannot write to the outbox ({}); keeping {} events in memory until it can",
          error, s_.pending.size()));
      return;
    }
    storeRetryAt_.reset();
    storeDelay_ = kFirstStoreRetry;
    s_.queued = std::min(count + s_.pending.size(), s_.settings.maxQueued);
  }

  // Called and returns with the lock held.
  void KeepPendingAside() {
    std::vector<QueuedAnalyticsEvent> events(s_.pending.begin(), s_.pending.end());
    std::string error = "the outbox is in memory";
    std::optional<std::string> file;
    if (s_.outboxOnDisk) file = AnalyticsOutbox::KeepAside(s_.settings.outboxPath, events, &error);
    if (file) {
      s_.warnings.push_back(
          fmt::format("analytics: the outbox stayed locked; {} events were kept in {} for the "
                      "next start",
                      events.size(), *file));
      s_.pending.clear();
      return;
    }
    s_.warnings.push_back(
        fmt::format("analytics: the outbox stayed locked; {} events were not saved ({})",
                    events.size(), error));
  }

  // Called and returns with the lock held: events a stopped game kept aside go into the outbox
  // before anything of this session.
  void MergeAside(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::vector<std::string> warnings;
    const std::size_t merged = s_.outbox->MergeAside(s_.settings.outboxPath, &warnings);
    const std::size_t count = merged > 0 ? TrimOutbox() : 0;
    lock.lock();
    s_.warnings.insert(s_.warnings.end(), warnings.begin(), warnings.end());
    if (merged > 0) s_.queued = std::min(count + s_.pending.size(), s_.settings.maxQueued);
  }

  // Drops the oldest rows beyond the bound; returns how many rows are left.
  std::size_t TrimOutbox() {
    std::size_t count = s_.outbox->Count();
    if (count > s_.settings.maxQueued)
      count -= s_.outbox->DropOldest(count - s_.settings.maxQueued);
    return count;
  }

  void NoteStoreFailure(std::string warning) {
    if (!storeRetryAt_) s_.warnings.push_back(std::move(warning));
    storeRetryAt_ = Clock::now() + storeDelay_;
    storeDelay_ = std::min(storeDelay_ * 2, kLastStoreRetry);
  }

  // Deletes the rows of a batch the collector took, before anything else is sent: sending
  // them again would only make copies.
  void RemoveSent(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::optional<std::size_t> removed = s_.outbox->Remove(unremoved_);
    std::size_t count = removed ? s_.outbox->Count() : 0;
    std::string error = removed ? std::string() : s_.outbox->LastError();
    lock.lock();
    if (!removed) {
      NoteStoreFailure(fmt::format(
          "analytics: cannot remove sent events from the outbox ({}); retrying before the next "
          "upload",
          error));
      return;
    }
    unremoved_.clear();
    storeRetryAt_.reset();
    storeDelay_ = kFirstStoreRetry;
    s_.queued = std::min(count + s_.pending.size(), s_.settings.maxQueued);
  }

  void SendBatch(std::unique_lock<std::mutex>& lock) {
    const AnalyticsClient::Settings& settings = s_.settings;
    lock.unlock();
    std::vector<OutboxRow> rows = s_.outbox->Oldest(settings.batchSize);
    std::vector<QueuedAnalyticsEvent> events;
    for (OutboxRow& row : rows) {
      events.push_back(
          {std::move(row.uid), std::move(row.name), std::move(row.paramsJson), row.created});
    }
    std::vector<std::string> warnings;
    AnalyticsUploader::Result result;
    if (!rows.empty()) {
      result = s_.uploader->Post(AnalyticsUploadBody(events, &warnings));
    }
    lock.lock();
    s_.warnings.insert(s_.warnings.end(), warnings.begin(), warnings.end());
    if (rows.empty()) {
      sending_ = false;
      return;
    }
    if (s_.stop) return;
    ++s_.stats.attempts;
    if (result.Ok()) {
      s_.stats.eventsSent += rows.size();
      failures_ = 0;
      for (const OutboxRow& row : rows) unremoved_.push_back(row.id);
      storeRetryAt_.reset();
      return;
    }

    ++s_.stats.failures;
    ++failures_;
    std::string why =
        result.error.empty() ? fmt::format("HTTP status {}", result.status) : result.error;
    if (settings.maxAttempts > 0 && failures_ >= settings.maxAttempts) {
      s_.warnings.push_back(fmt::format(
          "analytics: upload failed {} times ({}); {} events stay queued until the next send",
          failures_, why, s_.queued));
      ++s_.stats.sendsGivenUp;
      sending_ = false;
      return;
    }
    if (failures_ == 1) {
      s_.warnings.push_back(fmt::format("analytics: upload failed ({}); retrying", why));
    }
    retryAt_ = Clock::now() + AnalyticsClient::RetryDelay(settings, failures_, unit_(jitter_));
  }

  std::shared_ptr<Shared> shared_;
  Shared& s_;
  std::minstd_rand jitter_;  // the worker's own: retries must not disturb gameplay randomness
  std::uniform_real_distribution<double> unit_{0.0, 1.0};
  std::uint64_t seenRequests_ = 0;
  bool sending_ = false;
  int failures_ = 0;
  std::optional<Clock::time_point> retryAt_;       // backing off an upload until then
  std::optional<Clock::time_point> storeRetryAt_;  // the outbox was locked: try again then
  std::chrono::milliseconds storeDelay_ = kFirstStoreRetry;
  std::vector<std::int64_t> unremoved_;  // rows the collector took, still in the outbox
};

}  // namespace

struct AnalyticsClient::Impl {
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  std::thread worker;
  std::mt19937_64 ids{std::random_device()()};  // event ids; main thread only
  bool warnedDrop = false;
};

AnalyticsClient::AnalyticsClient(Settings settings) : impl_(std::make_unique<Impl>()) {
  Shared& s = *impl_->shared;
  if (!settings.clock) settings.clock = SystemClockMs;

  // Opening needs no write lock, so a file another program holds still opens here.
  std::string error;
  s.outbox = AnalyticsOutbox::Open(settings.outboxPath, &error);
  s.outboxOnDisk = s.outbox && settings.outboxPath != ":memory:";
  if (!s.outbox) {
    Log::Warning(fmt::format("analytics: {}; keeping events in memory only", error));
    s.outbox = AnalyticsOutbox::Open(":memory:", &error);
    assert(s.outbox && "an in-memory SQLite database always opens");
  }
  s.queued = s.outbox->Count();
  if (s.queued > settings.maxQueued) {
    s.queued -= s.outbox->DropOldest(s.queued - settings.maxQueued);
    Log::Warning(fmt::format("analytics: outbox holds more than {} events; dropped the oldest",
                             settings.maxQueued));
    impl_->warnedDrop = true;
  }

  if (!settings.endpointUrl.empty()) {
    if (std::optional<std::string> problem = AnalyticsUploader::CheckUrl(settings.endpointUrl)) {
      Log::Warning(fmt::format("analytics: not uploading to {}: {}; events stay in the outbox",
                               Quoted(settings.endpointUrl), *problem));
    } else {
      s.uploader = std::make_unique<AnalyticsUploader>(AnalyticsUploader::Options{
          settings.endpointUrl, settings.testCaFile, settings.resolveTimeout,
          settings.connectTimeout, settings.requestTimeout});
    }
  }
  s.settings = std::move(settings);
  impl_->worker = std::thread([shared = impl_->shared] { Worker(shared).Run(); });
}

AnalyticsClient::~AnalyticsClient() {
  if (Instance() == this) SetInstance(nullptr);
  Shared& s = *impl_->shared;
  std::unique_lock lock(s.mutex);
  s.stop = true;
  if (s.uploader) s.uploader->Cancel();
  s.wake.notify_all();
  const bool stopped = s.finished.wait_for(lock, kStopWait, [&] { return s.done; });
  lock.unlock();
  if (stopped) {
    impl_->worker.join();
  } else {
    // It owns a reference to the shared state, so it may finish on its own.
    impl_->worker.detach();
    Log::Warning("analytics: the uploader did not stop in time; leaving it behind");
  }
  FlushWarnings(s);
}

void AnalyticsClient::ReportEvent(std::string_view name, std::vector<AnalyticsParam> params) {
  Shared& s = *impl_->shared;
  FlushWarnings(s);
  QueuedAnalyticsEvent event = MakeAnalyticsEvent(AnalyticsEventId(impl_->ids(), impl_->ids()),
                                                  name, params, s.settings.clock());
  TraceAnalyticsEvent(event);
  bool full = false;
  {
    std::lock_guard lock(s.mutex);
    s.pending.push_back(std::move(event));
    // The worker drops the outbox's oldest rows; memory is bounded here.
    if (s.pending.size() > s.settings.maxQueued) s.pending.pop_front();
    if (++s.queued > s.settings.maxQueued) {
      s.queued = s.settings.maxQueued;
      full = true;
    }
  }
  s.wake.notify_all();
  if (full && !impl_->warnedDrop) {
    impl_->warnedDrop = true;
    Log::Warning(fmt::format("analytics: outbox full ({} events); dropping the oldest",
                             s.settings.maxQueued));
  }
}

void AnalyticsClient::SendNow() {
  Shared& s = *impl_->shared;
  FlushWarnings(s);
  std::size_t queued;
  {
    std::lock_guard lock(s.mutex);
    queued = s.queued;
    ++s.sendRequests;
  }
  Trace::Event("analytics_send", {{"queued", queued}});
  s.wake.notify_all();
}

bool AnalyticsClient::WaitUntilStored(std::chrono::milliseconds limit) {
  Shared& s = *impl_->shared;
  std::unique_lock lock(s.mutex);
  return s.stored.wait_for(lock, limit, [&] { return s.pending.empty() && !s.storing; });
}

std::size_t AnalyticsClient::QueuedCount() const {
  std::lock_guard lock(impl_->shared->mutex);
  return impl_->shared->queued;
}

AnalyticsClient::UploadStats AnalyticsClient::Stats() const {
  std::lock_guard lock(impl_->shared->mutex);
  return impl_->shared->stats;
}

}  // namespace dt
