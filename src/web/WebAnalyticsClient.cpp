// Analytics in the browser: each event is appended to a queue kept in localStorage (one item per
// outbox, a JSON array), and a send POSTs the queue with fetch in batches to the endpoint. A batch
// leaves the queue only when the endpoint answers 2xx; failures retry with the desktop client's
// backoff until maxAttempts, and whatever is left stays queued for the next send or visit.

#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/AnalyticsClient.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/TraceRecording.h"

// clang-format off
EM_JS(void, dt_analytics_open, (const char* item, int maxQueued, int batchSize, int maxAttempts,
                                int initialBackoffMs, int maxBackoffMs, int timeoutMs), {
  const key = UTF8ToString(item);
  const outboxes = Module.dicetrailOutboxes = Module.dicetrailOutboxes || {};
  const load = () => {
    try {
      // A key that was not written yet reads as an empty list.
      const queue = JSON.parse(window.localStorage.getItem(key) || "[]");
      return Array.isArray(queue) ? queue : [];
    } catch (e) {
      // Storage that is blocked or holds broken JSON also counts as an empty queue, so reporting
      // goes on.
      return [];
    }
  };
  const save = (queue) => {
    try {
      // setItem throws when the quota is full or storage is denied; the false return makes add
      // fall back to memory.
      window.localStorage.setItem(key, JSON.stringify(queue));
      return true;
    } catch (e) {
      return false;
    }
  };
  const box = {
    url: "", load, save, memory: null, sending: false, again: false,
    stats: {attempts: 0, failures: 0, eventsSent: 0, sendsGivenUp: 0},
    add(event) {
      const queue = box.memory || load();
      const random = () => Math.floor(Math.random() * 0x100000000).toString(16).padStart(8, "0");
      const hex = window.crypto && crypto.randomUUID ? crypto.randomUUID() : null;
      // Without randomUUID the id is put together in the 8-4-4-4-12 shape of a version 4 UUID.
      // remove depends on the ids being distinct.
      event.id = hex || [random(), random().slice(4), "4" + random().slice(5), "a" + random().slice(5), random() + random().slice(4)].join("-");
      queue.push(event);
      const dropped = Math.max(0, queue.length - maxQueued);
      // New events are at the end, so the oldest go first: with maxQueued 100, the 101st event
      // pushes out one.
      queue.splice(0, dropped);
      // After a failed save the queue lives in box.memory, and from then on load is bypassed for
      // as long as the page is open.
      if (!box.memory && !save(queue)) box.memory = queue;
      return dropped;
    },
    count() { return (box.memory || load()).length; },
    remove(ids) {
      // Removes by id, not by position, because add may have appended or trimmed events while the
      // request was under way.
      const queue = (box.memory || load()).filter((e) => !ids.includes(e.id));
      if (box.memory) box.memory = queue; else save(queue);
    },
    delay(failures) {
      // Doubles per failure up to the cap, then takes a random 50 to 100 percent. With 1000 ms at
      // first and a high cap, the third failure gives 4000 and so a wait of 2000 to 4000 ms.
      let wait = Math.min(initialBackoffMs, maxBackoffMs);
      for (let i = 1; i < failures && wait < maxBackoffMs; ++i) wait = Math.min(wait * 2, maxBackoffMs);
      return Math.round(wait * (0.5 + 0.5 * Math.random()));
    },
    async send() {
      // One loop runs at a time, as a second would post the same batch again. A call made
      // meanwhile is remembered in again.
      if (box.sending) { box.again = true; return; }
      box.sending = true;
      let failures = 0;
      try {
        for (;;) {
          // Cleared before the queue is read, so a request that comes in during the await below is
          // not lost.
          box.again = false;
          // slice copies the batch and leaves the queue whole, so a page closed in mid-request
          // loses nothing.
          const batch = (box.memory || load()).slice(0, batchSize);
          if (batch.length === 0 || !box.url) break;
          const body = JSON.stringify({events: batch.map((e) => ({id: e.id, name: e.name, params: e.params, time: e.time}))});
          let ok = false;
          let why = "";
          box.stats.attempts++;
          try {
            const abort = new AbortController();
            // The abort makes fetch reject, so a timeout lands in the catch and counts as a
            // failure like any other.
            const timer = setTimeout(() => abort.abort(), timeoutMs);
            const reply = await fetch(box.url, {method: "POST", body, signal: abort.signal,
                                                headers: {"Content-Type": "application/json"}});
            clearTimeout(timer);
            ok = reply.status >= 200 && reply.status < 300;
            why = "HTTP status " + reply.status;
          } catch (e) {
            why = String(e);
          }
          if (ok) {
            // The limit counts failures in a row, so a success starts it afresh; the next batch
            // follows without a wait.
            failures = 0;
            box.stats.eventsSent += batch.length;
            box.remove(batch.map((e) => e.id));
            continue;
          }
          box.stats.failures++;
          failures++;
          // A maxAttempts of 0 or less retries without end; with 3, the third failure in a row
          // stops the loop.
          if (maxAttempts > 0 && failures >= maxAttempts) {
            box.stats.sendsGivenUp++;
            console.warn("analytics: upload failed " + failures + " times (" + why + "); " +
                         box.count() + " events stay queued until the next send");
            break;
          }
          await new Promise((done) => setTimeout(done, box.delay(failures)));
        }
      } finally {
        box.sending = false;
      }
      if (box.again) box.send();
    },
  };
  outboxes[key] = box;
});
EM_JS(int, dt_analytics_add, (const char* item, const char* eventJson), {
  return Module.dicetrailOutboxes[UTF8ToString(item)].add(JSON.parse(UTF8ToString(eventJson)));
});
// Returns at once: send is asynchronous and is not awaited, so the outcome shows up in the stats
// and the queue count.
EM_JS(void, dt_analytics_send, (const char* item, const char* url), {
  const box = Module.dicetrailOutboxes[UTF8ToString(item)];
  box.url = UTF8ToString(url);
  box.send();
});
EM_JS(int, dt_analytics_count, (const char* item), {
  return Module.dicetrailOutboxes[UTF8ToString(item)].count();
});
// The order of this list is the meaning of which, and Stats() below must use the same numbers.
EM_JS(int, dt_analytics_stat, (const char* item, int which), {
  const s = Module.dicetrailOutboxes[UTF8ToString(item)].stats;
  return [s.attempts, s.failures, s.eventsSent, s.sendsGivenUp][which];
});
// clang-format on

namespace dt {

struct AnalyticsClient::Impl {
  Settings settings;
  // It also names the box in Module.dicetrailOutboxes that the calls above look up.
  std::string item;  // the localStorage key of the queue
  bool warnedDrop = false;
};

namespace {

using ordered_json = nlohmann::ordered_json;

ordered_json ToJson(const AnalyticsValue& value) {
  if (const int* i = std::get_if<int>(&value)) return *i;
  if (const float* f = std::get_if<float>(&value)) {
    // JSON has no NaN or infinity, so these become null.
    if (!std::isfinite(*f)) return nullptr;
    // The float's shortest decimal form, so 0.1f is sent as 0.1 (fmt: the browser's libc++ has
    // no floating-point to_chars).
    return std::strtod(fmt::format("{}", *f).c_str(), nullptr);
  }
  return std::get<std::string>(value);
}

// Invalid UTF-8 is replaced here; the library's default handler would throw.
std::string Dump(const ordered_json& json) {
  return json.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::int64_t SystemClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The cap of 2^30 ms, about 12 days, keeps a very long duration from overflowing int.
int Millis(std::chrono::milliseconds ms) {
  return static_cast<int>(std::min<std::int64_t>(ms.count(), 1 << 30));
}

}  // namespace

AnalyticsClient::AnalyticsClient(Settings settings) : impl_(std::make_unique<Impl>()) {
  if (!settings.clock) settings.clock = SystemClockMs;
  // Built before the next line moves settings away.
  impl_->item = "dicetrail:" + settings.outboxPath;
  impl_->settings = std::move(settings);
  const Settings& s = impl_->settings;
  dt_analytics_open(impl_->item.c_str(), static_cast<int>(s.maxQueued),
                    static_cast<int>(s.batchSize), s.maxAttempts, Millis(s.initialBackoff),
                    Millis(s.maxBackoff), Millis(s.requestTimeout));
}

// Defaulted here, where Impl is complete, as unique_ptr needs. The JavaScript box stays, so a send
// under way carries on.
AnalyticsClient::~AnalyticsClient() = default;

void AnalyticsClient::ReportEvent(std::string_view name, std::vector<AnalyticsParam> params) {
  ordered_json event = ordered_json::object();
  event["name"] = std::string(name);
  ordered_json& object = event["params"] = ordered_json::object();
  // If a key is given twice, the last value wins.
  for (AnalyticsParam& param : params) object[std::move(param.key)] = ToJson(param.value);
  // Going through text once puts the UTF-8 replacements into the event itself, so the trace and
  // the outbox see the same strings.
  event = ordered_json::parse(Dump(event));

  nlohmann::json traceParams = nlohmann::json::array();
  for (const auto& [key, value] : event["params"].items())
    traceParams.push_back({{"key", key}, {"value", nlohmann::json(value)}});
  Trace::EventWithJson("analytics_event", {{"name", event["name"].get<std::string>()},
                                           {"params", std::move(traceParams)}});

  // Added after the trace was written, so the trace holds no clock value.
  event["time"] = impl_->settings.clock();
  const int dropped = dt_analytics_add(impl_->item.c_str(), Dump(event).c_str());
  // Warns once per client, as a full outbox would otherwise log on each event.
  if (dropped > 0 && !impl_->warnedDrop) {
    impl_->warnedDrop = true;
    Log::Warning(fmt::format("analytics: outbox full ({} events); dropping the oldest",
                             impl_->settings.maxQueued));
  }
}

// Without an endpoint the call is still traced, and the events stay queued.
void AnalyticsClient::SendNow() {
  Trace::Event("analytics_send", {{"queued", QueuedCount()}});
  if (impl_->settings.endpointUrl.empty()) return;
  dt_analytics_send(impl_->item.c_str(), impl_->settings.endpointUrl.c_str());
}

std::size_t AnalyticsClient::QueuedCount() const {
  return static_cast<std::size_t>(dt_analytics_count(impl_->item.c_str()));
}

AnalyticsClient::UploadStats AnalyticsClient::Stats() const {
  const char* item = impl_->item.c_str();
  UploadStats stats;
  stats.attempts = dt_analytics_stat(item, 0);
  stats.failures = dt_analytics_stat(item, 1);
  stats.eventsSent = static_cast<std::size_t>(dt_analytics_stat(item, 2));
  stats.sendsGivenUp = dt_analytics_stat(item, 3);
  return stats;
}

}  // namespace dt
