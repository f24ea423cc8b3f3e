#include "platform/AnalyticsClient.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "platform/AnalyticsOutbox.h"
#include "platform/HttpPost.h"
#include "platform/Log.h"
#include "platform/TraceRecording.h"

namespace dt {

struct AnalyticsClient::Shared {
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
};

namespace {

using ordered_json = nlohmann::ordered_json;

// Long enough for any cancelled request; only a hanging name lookup takes longer.
constexpr std::chrono::seconds kStopWait{2};

AnalyticsClient* g_instance = nullptr;

ordered_json ToJson(const AnalyticsValue& value) {
  if (const int* i = std::get_if<int>(&value)) return *i;
  if (const float* f = std::get_if<float>(&value)) {
    // JSON has no infinity or NaN.
    if (!std::isfinite(*f)) return nullptr;
    // Widen through the float's shortest decimal form, so 0.1f is sent as 0.1 and not as
    // 0.10000000149011612.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *f);
    assert(ec == std::errc());
    return std::strtod(std::string(buffer, end).c_str(), nullptr);
  }
  return std::get<std::string>(value);
}

std::string Dump(const ordered_json& json) {
  // Invalid UTF-8 in game text becomes U+FFFD instead of an exception.
  return json.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string UploadBody(const std::vector<OutboxRow>& rows, std::vector<std::string>* warnings) {
  ordered_json events = ordered_json::array();
  for (const OutboxRow& row : rows) {
    ordered_json params = ordered_json::parse(row.paramsJson, nullptr, false);
    if (params.is_discarded() || !params.is_object()) {
      warnings->push_back(fmt::format(
          "analytics: event {} ({}) in the outbox has unreadable parameters; sending none", row.id,
          row.name));
      params = ordered_json::object();
    }
    ordered_json event = ordered_json::object();
    event["name"] = row.name;
    event["params"] = std::move(params);
    event["time"] = row.created;
    events.push_back(std::move(event));
  }
  ordered_json body = ordered_json::object();
  body["events"] = std::move(events);
  return Dump(body);
}

std::int64_t SystemClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

AnalyticsClient::AnalyticsClient(Settings settings) : shared_(std::make_shared<Shared>()) {
  Shared& s = *shared_;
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
    warnedDrop_ = true;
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
  if (!s.settings.endpointUrl.empty()) uploader_ = std::thread(UploadLoop, shared_);
}

AnalyticsClient::~AnalyticsClient() {
  if (g_instance == this) g_instance = nullptr;
  if (uploader_.joinable()) {
    std::unique_lock lock(shared_->mutex);
    shared_->stop = true;
    shared_->cancel = true;
    shared_->wake.notify_all();
    bool stopped = shared_->finished.wait_for(lock, kStopWait, [this] { return shared_->done; });
    lock.unlock();
    if (stopped) {
      uploader_.join();
    } else {
      // It owns a reference to the shared state, so it may finish on its own.
      uploader_.detach();
      Log::Warning("analytics: the uploader did not stop in time; leaving it behind");
    }
  }
  FlushWarnings();
}

void AnalyticsClient::ReportEvent(std::string_view name, std::vector<AnalyticsParam> params) {
  FlushWarnings();
  Shared& s = *shared_;
  ordered_json event = ordered_json::object();
  event["name"] = std::string(name);
  ordered_json& object = event["params"] = ordered_json::object();
  for (AnalyticsParam& param : params) object[std::move(param.key)] = ToJson(param.value);
  // Round trip once so the trace and the outbox both hold valid UTF-8.
  event = ordered_json::parse(Dump(event));

  nlohmann::json traceParams = nlohmann::json::array();
  for (const auto& [key, value] : event["params"].items()) {
    traceParams.push_back({{"key", key}, {"value", nlohmann::json(value)}});
  }
  Trace::EventWithJson("analytics_event", {{"name", event["name"].get<std::string>()},
                                           {"params", std::move(traceParams)}});

  std::string paramsJson = Dump(event["params"]);
  std::int64_t created = s.settings.clock();
  bool added;
  std::size_t dropped = 0;
  std::string error;
  {
    std::lock_guard lock(s.mutex);
    added = s.outbox->Add(event["name"].get<std::string>(), paramsJson, created);
    if (added && ++s.queued > s.settings.maxQueued) {
      dropped = s.outbox->DropOldest(s.queued - s.settings.maxQueued);
      s.queued -= dropped;
    }
    if (!added) error = s.outbox->LastError();
  }
  if (!added) {
    Log::Warning(fmt::format("analytics: cannot queue event {}: {}", name, error));
  } else if (dropped > 0 && !warnedDrop_) {
    warnedDrop_ = true;
    Log::Warning(fmt::format("analytics: outbox full ({} events); dropping the oldest",
                             s.settings.maxQueued));
  }
}

void AnalyticsClient::SendNow() {
  FlushWarnings();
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
  std::lock_guard lock(shared_->mutex);
  return shared_->queued;
}

AnalyticsClient::UploadStats AnalyticsClient::Stats() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->stats;
}

void AnalyticsClient::FlushWarnings() {
  std::vector<std::string> warnings;
  {
    std::lock_guard lock(shared_->mutex);
    warnings.swap(shared_->warnings);
  }
  for (const std::string& warning : warnings) Log::Warning(warning);
}

std::chrono::milliseconds AnalyticsClient::RetryDelay(const Settings& settings, int failures,
                                                      double jitter) {
  std::chrono::milliseconds delay = std::min(settings.initialBackoff, settings.maxBackoff);
  for (int i = 1; i < failures && delay < settings.maxBackoff; ++i) {
    delay = std::min(delay * 2, settings.maxBackoff);
  }
  jitter = std::clamp(jitter, 0.0, 1.0);
  return std::chrono::milliseconds(static_cast<std::int64_t>(
      std::llround(static_cast<double>(delay.count()) * (0.5 + 0.5 * jitter))));
}

void AnalyticsClient::UploadLoop(std::shared_ptr<Shared> shared) {
  using Clock = std::chrono::steady_clock;
  Shared& s = *shared;
  const Settings& settings = s.settings;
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
        HttpPost::Send(s.url, "application/json", body, settings.httpTimeout, &s.cancel);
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
    retryAt = Clock::now() + RetryDelay(settings, failures, unit(s.jitter));
  }
  s.done = true;
  s.finished.notify_all();
}

std::string AnalyticsClient::EndpointFromEnvironment() {
  const char* url = std::getenv("DICETRAIL_ANALYTICS_URL");
  return url ? std::string(url) : std::string();
}

AnalyticsClient* AnalyticsClient::Instance() {
  return g_instance;
}
void AnalyticsClient::SetInstance(AnalyticsClient* client) {
  g_instance = client;
}

}  // namespace dt
