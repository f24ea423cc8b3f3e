// The desktop back end of AnalyticsClient: an SQLite outbox and an uploader thread.

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "platform/AnalyticsClient.h"
#include "platform/AnalyticsEventJson.h"
#include "platform/AnalyticsOutbox.h"
#include "platform/HttpPost.h"
#include "platform/Log.h"
#include "platform/Trace.h"

namespace dt {

namespace {

struct Shared {
  using Settings = AnalyticsClient::Settings;
  using UploadStats = AnalyticsClient::UploadStats;
  Settings settings;
  HttpUrl url;
  std::minstd_rand jitter;  // the uploader's own: retries must not disturb gameplay randomness

  // Everything below is guarded by mutex, except cancel.
  std::mutex mutex;
  std::condition_variable wake;      // a send request, or stop
  std::condition_variable finished;  // the uploader has left its loop
  std::unique_ptr<AnalyticsOutbox> outbox;
  std::size_t queued = 0;
  std::uint64_t sendRequests = 0;
  bool stop = false;
  bool done = false;
  std::atomic<bool> cancel{false};  // read by the request in flight
  UploadStats stats;
  // The uploader must not touch the log, which is main-thread only: it leaves lines here.
  std::vector<std::string> warnings;
  std::mt19937_64 ids{std::random_device()()};  // main thread only
};

// Long enough for any cancelled request; only a hanging name lookup takes longer.
constexpr std::chrono::seconds kStopWait{2};

std::string UploadBody(const std::vector<OutboxRow>& rows, std::vector<std::string>* warnings) {
  std::vector<QueuedAnalyticsEvent> events;
  for (const OutboxRow& row : rows)
    events.push_back({row.uid, row.name, row.paramsJson, row.created});
  return AnalyticsUploadBody(events, warnings);
}

std::int64_t SystemClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void UploadLoop(std::shared_ptr<Shared> shared);

void FlushWarnings(Shared& shared) {
  std::vector<std::string> warnings;
  {
    std::lock_guard lock(shared.mutex);
    warnings.swap(shared.warnings);
  }
  for (const std::string& warning : warnings) Log::Warning(warning);
}

}  // namespace

struct AnalyticsClient::Impl {
  // Shared with the uploader thread, which keeps it alive if it has to be left behind.
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  std::thread uploader;
  bool warnedDrop = false;
};

AnalyticsClient::AnalyticsClient(Settings settings) : impl_(std::make_unique<Impl>()) {
  Shared& s = *impl_->shared;
  if (!settings.clock) settings.clock = SystemClockMs;
  s.jitter.seed(settings.jitterSeed != 0 ? settings.jitterSeed : std::random_device()());

  std::string error;
  s.outbox = AnalyticsOutbox::Open(settings.outboxPath, &error);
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
    std::optional<HttpUrl> url = HttpPost::ParseUrl(settings.endpointUrl, &error);
    if (url) {
      s.url = *url;
    } else {
      Log::Warning(fmt::format("analytics: not uploading to {}: {}; events stay in the outbox",
                               settings.endpointUrl, error));
      settings.endpointUrl.clear();
    }
  }
  s.settings = std::move(settings);
  if (!s.settings.endpointUrl.empty()) impl_->uploader = std::thread(UploadLoop, impl_->shared);
}

AnalyticsClient::~AnalyticsClient() {
  if (Instance() == this) SetInstance(nullptr);
  std::shared_ptr<Shared>& shared_ = impl_->shared;
  std::thread& uploader_ = impl_->uploader;
  if (uploader_.joinable()) {
    std::unique_lock lock(shared_->mutex);
    shared_->stop = true;
    shared_->cancel = true;
    shared_->wake.notify_all();
    bool stopped = shared_->finished.wait_for(lock, kStopWait, [&] { return shared_->done; });
    lock.unlock();
    if (stopped) {
      uploader_.join();
    } else {
      // It owns a reference to the shared state, so it may finish on its own.
      uploader_.detach();
      Log::Warning("analytics: the uploader did not stop in time; leaving it behind");
    }
  }
  FlushWarnings(*shared_);
}

void AnalyticsClient::ReportEvent(std::string_view name, std::vector<AnalyticsParam> params) {
  Shared& s = *impl_->shared;
  FlushWarnings(s);
  QueuedAnalyticsEvent event =
      MakeAnalyticsEvent(AnalyticsEventId(s.ids(), s.ids()), name, params, s.settings.clock());
  TraceAnalyticsEvent(event);
  bool added;
  std::size_t dropped = 0;
  std::string error;
  {
    std::lock_guard lock(s.mutex);
    added = s.outbox->Add(event.id, event.name, event.paramsJson, event.created);
    if (added && ++s.queued > s.settings.maxQueued) {
      dropped = s.outbox->DropOldest(s.queued - s.settings.maxQueued);
      s.queued -= dropped;
    }
    if (!added) error = s.outbox->LastError();
  }
  if (!added) {
    Log::Warning(fmt::format("analytics: cannot queue event {}: {}", name, error));
  } else if (dropped > 0 && !impl_->warnedDrop) {
    impl_->warnedDrop = true;
    Log::Warning(fmt::format("analytics: outbox full ({} events); dropping the oldest",
                             s.settings.maxQueued));
  }
}

void AnalyticsClient::SendNow() {
  std::shared_ptr<Shared>& shared_ = impl_->shared;
  FlushWarnings(*shared_);
  std::size_t queued;
  {
    std::lock_guard lock(shared_->mutex);
    queued = shared_->queued;
    ++shared_->sendRequests;
  }
  Trace::Event("analytics_send", {{"queued", queued}});
  shared_->wake.notify_all();
}

std::size_t AnalyticsClient::QueuedCount() const {
  std::lock_guard lock(impl_->shared->mutex);
  return impl_->shared->queued;
}

AnalyticsClient::UploadStats AnalyticsClient::Stats() const {
  std::lock_guard lock(impl_->shared->mutex);
  return impl_->shared->stats;
}

namespace {

void UploadLoop(std::shared_ptr<Shared> shared) {
  using Clock = std::chrono::steady_clock;
  Shared& s = *shared;
  const AnalyticsClient::Settings& settings = s.settings;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::unique_lock lock(s.mutex);
  std::uint64_t seenRequests = 0;
  bool sending = false;
  int failures = 0;
  bool backingOff = false;
  Clock::time_point retryAt;
  auto woken = [&] { return s.stop || s.sendRequests != seenRequests; };

  while (!s.stop) {
    if (s.sendRequests != seenRequests) {
      // A new request starts a fresh send, cutting any backoff short.
      seenRequests = s.sendRequests;
      sending = true;
      failures = 0;
      backingOff = false;
    }
    if (!sending) {
      s.wake.wait(lock, woken);
      continue;
    }
    if (backingOff) {
      if (s.wake.wait_until(lock, retryAt, woken)) continue;
      backingOff = false;
    }

    std::vector<OutboxRow> rows = s.outbox->Oldest(settings.batchSize);
    if (rows.empty()) {
      sending = false;
      continue;
    }
    lock.unlock();
    std::vector<std::string> warnings;
    std::string body = UploadBody(rows, &warnings);
    HttpPost::Result result =
        HttpPost::Send(s.url, "application/json", body, settings.connectTimeout, &s.cancel);
    lock.lock();
    s.warnings.insert(s.warnings.end(), warnings.begin(), warnings.end());
    if (s.stop) break;
    ++s.stats.attempts;

    if (result.Ok()) {
      std::vector<std::int64_t> ids;
      for (const OutboxRow& row : rows) ids.push_back(row.id);
      std::optional<std::size_t> removed = s.outbox->Remove(ids);
      if (!removed) {
        // Sending the same rows again would only duplicate them.
        s.warnings.push_back(
            fmt::format("analytics: sent events stay in the outbox ({}); stopping this send",
                        s.outbox->LastError()));
        sending = false;
        continue;
      }
      s.queued -= *removed;
      s.stats.eventsSent += rows.size();
      failures = 0;
      continue;
    }

    ++s.stats.failures;
    ++failures;
    std::string why =
        result.error.empty() ? fmt::format("HTTP status {}", result.status) : result.error;
    if (settings.maxAttempts > 0 && failures >= settings.maxAttempts) {
      s.warnings.push_back(fmt::format(
          "analytics: upload failed {} times ({}); {} events stay queued until the next send",
          failures, why, s.queued));
      ++s.stats.sendsGivenUp;
      sending = false;
      continue;
    }
    if (failures == 1) {
      s.warnings.push_back(fmt::format("analytics: upload failed ({}); retrying", why));
    }
    backingOff = true;
    retryAt = Clock::now() + AnalyticsClient::RetryDelay(settings, failures, unit(s.jitter));
  }
  s.done = true;
  s.finished.notify_all();
}

}  // namespace

}  // namespace dt
