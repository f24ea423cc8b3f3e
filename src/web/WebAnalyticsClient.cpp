// Analytics in the browser: each event is queued in localStorage (one item per event, so tabs
// sharing the queue never lose each other's events), and a send POSTs the queue with fetch in
// batches to the endpoint. A batch leaves the queue only when the endpoint answers 2xx; failures
// retry with the desktop client's backoff until maxAttempts, and whatever is left stays queued for
// the next send or visit.

#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/AnalyticsClient.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/TraceRecording.h"
#include "web/AsideStamp.h"

// clang-format off
// (No destructuring or shorthand properties here: the JS minifier of Debian's emscripten
// mangles them.)
// Opens the outbox named item: each queued event is an item of its own, item + ":" + a key that
// sorts by time, so an event is written once and removed once, and tabs that share the queue
// never write over each other's events. A queue is held in memory only for ":memory:" or when the
// storage refuses a write. Returns a line for the log (malloc'd) when something damaged was found
// and kept aside, else null.
EM_JS(char*, dt_analytics_open, (const char* item, int maxQueued, int batchSize, int maxAttempts,
                                 int initialBackoffMs, int maxBackoffMs, int timeoutMs,
                                 const char* stamp), {
  const key = UTF8ToString(item);
  const prefix = key + ":";
  const outboxes = Module.dicetrailOutboxes = Module.dicetrailOutboxes || {};
  const storage = key.endsWith("::memory:") ? null : (() => {
    try { return window.localStorage; } catch (e) { return null; }
  })();
  const tab = Math.floor(Math.random() * 0x100000000).toString(16).padStart(8, "0");
  let counter = 0;
  const problems = [];
  // Keeps text that is not a queue under a name of its own and says so; never drops it.
  const keepAside = (name, text, what) => {
    const base = name + ".damaged-" + UTF8ToString(stamp);
    let aside = base;
    for (let n = 2; storage.getItem(aside) !== null; ++n) aside = base + "-" + n;
    let line;
    try {
      storage.setItem(aside, text);
      storage.removeItem(name);
      line = what + "; it was kept as " + aside;
    } catch (e) {
      line = what + "; it could not be kept aside (" + e.name + "), so it was left as it is";
    }
    if (box.opened) console.warn("analytics: " + line);
    else problems.push(line);
  };
  const valid = (event) => event && typeof event === "object" && !Array.isArray(event) &&
                           typeof event.name === "string" && typeof event.id === "string";
  const box = {
    url: "", memory: storage ? null : [], sending: false, again: false,
    stats: {attempts: 0, failures: 0, eventsSent: 0, sendsGivenUp: 0},
    // The queued events, oldest first: {name: the storage key or null (in memory), event}.
    entries() {
      const found = [];
      if (storage) {
        for (let i = 0; i < storage.length; ++i) {
          const name = storage.key(i);
          if (name && name.startsWith(prefix) && !name.includes(".damaged-")) found.push(name);
        }
        found.sort();
      }
      const entries = [];
      for (const name of found) {
        const text = storage.getItem(name);
        if (text === null) continue;  // another tab sent it a moment ago
        let event = null;
        try { event = JSON.parse(text); } catch (e) {}
        if (valid(event)) entries.push({name: name, event: event});
        else keepAside(name, text, "Analytics event " + name + " is damaged");
      }
      for (const event of box.memory || []) entries.push({name: null, event: event});
      return entries;
    },
    add(event) {
      const random = () => Math.floor(Math.random() * 0x100000000).toString(16).padStart(8, "0");
      const hex = window.crypto && crypto.randomUUID ? crypto.randomUUID() : null;
      event.id = hex || [random(), random().slice(4), "4" + random().slice(5), "a" + random().slice(5), random() + random().slice(4)].join("-");
      let stored = false;
      if (storage && !box.memory) {
        const name = prefix + String(Date.now()).padStart(15, "0") + "-" +
                     String(counter++).padStart(9, "0") + "-" + tab;
        try {
          storage.setItem(name, JSON.stringify(event));
          stored = true;
        } catch (e) {
          box.memory = [];
        }
      }
      if (!stored) box.memory.push(event);
      const entries = box.entries();
      const dropped = Math.max(0, entries.length - maxQueued);
      box.removeEntries(entries.slice(0, dropped));
      return dropped;
    },
    count() { return box.entries().length; },
    removeEntries(entries) {
      for (const entry of entries) {
        if (entry.name) storage.removeItem(entry.name);
        else box.memory.splice(box.memory.indexOf(entry.event), 1);
      }
    },
    remove(ids) {
      box.removeEntries(box.entries().filter((entry) => ids.includes(entry.event.id)));
    },
    delay(failures) {
      let wait = Math.min(initialBackoffMs, maxBackoffMs);
      for (let i = 1; i < failures && wait < maxBackoffMs; ++i) wait = Math.min(wait * 2, maxBackoffMs);
      return Math.round(wait * (0.5 + 0.5 * Math.random()));
    },
    // One tab sends the shared queue at a time (where the browser has Web Locks), so a batch is
    // not posted twice; the endpoint still drops a repeated id.
    send() {
      if (box.sending) { box.again = true; return; }
      box.sending = true;
      const locks = storage && navigator.locks;
      const run = locks ? locks.request(prefix + "send", () => box.sendQueue()) : box.sendQueue();
      run.catch((e) => console.warn("analytics: " + e)).finally(() => {
        box.sending = false;
        if (box.again) { box.again = false; box.send(); }
      });
    },
    async sendQueue() {
      let failures = 0;
      for (;;) {
        box.again = false;
        const batch = box.entries().slice(0, batchSize).map((entry) => entry.event);
        if (batch.length === 0 || !box.url) break;
        const body = JSON.stringify({events: batch.map((e) => ({id: e.id, name: e.name, params: e.params, time: e.time}))});
        let ok = false;
        let why = "";
        box.stats.attempts++;
        try {
          const abort = new AbortController();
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
          failures = 0;
          box.stats.eventsSent += batch.length;
          box.remove(batch.map((e) => e.id));
          continue;
        }
        box.stats.failures++;
        failures++;
        if (maxAttempts > 0 && failures >= maxAttempts) {
          box.stats.sendsGivenUp++;
          console.warn("analytics: upload failed " + failures + " times (" + why + "); " +
                       box.count() + " events stay queued until the next send");
          break;
        }
        await new Promise((done) => setTimeout(done, box.delay(failures)));
      }
    },
  };
  // A queue of an older build is one item holding a JSON array: its events move to items of
  // their own, in order; anything else under that name is kept aside.
  if (storage) {
    const old = storage.getItem(key);
    if (old !== null) {
      let queue = null;
      try { queue = JSON.parse(old); } catch (e) {}
      if (Array.isArray(queue) && queue.every(valid)) {
        try {
          queue.forEach((event, i) => storage.setItem(prefix + String(event.time || 0).padStart(15, "0") + "-" + String(i).padStart(9, "0") + "-" + tab, JSON.stringify(event)));
          storage.removeItem(key);
        } catch (e) {
          problems.push("Analytics outbox " + key + " could not be moved to the new layout (" + e.name + "); it was left as it is");
        }
      } else {
        keepAside(key, old, "Analytics outbox " + key + " is damaged (not a list of events)");
      }
    }
    box.entries();
  }
  box.opened = true;
  outboxes[key] = box;
  if (problems.length === 0) return 0;
  const text = problems.join("; ") + "; new events are queued as usual.";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(int, dt_analytics_add, (const char* item, const char* eventJson), {
  return Module.dicetrailOutboxes[UTF8ToString(item)].add(JSON.parse(UTF8ToString(eventJson)));
});
EM_JS(void, dt_analytics_send, (const char* item, const char* url), {
  const box = Module.dicetrailOutboxes[UTF8ToString(item)];
  box.url = UTF8ToString(url);
  box.send();
});
EM_JS(int, dt_analytics_count, (const char* item), {
  return Module.dicetrailOutboxes[UTF8ToString(item)].count();
});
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
  impl_->item = "dicetrail:" + settings.outboxPath;
  impl_->settings = std::move(settings);
  const Settings& s = impl_->settings;
  const std::string stamp = AsideStamp(std::time(nullptr));
  char* problem =
      dt_analytics_open(impl_->item.c_str(), static_cast<int>(s.maxQueued),
                        static_cast<int>(s.batchSize), s.maxAttempts, Millis(s.initialBackoff),
                        Millis(s.maxBackoff), Millis(s.requestTimeout), stamp.c_str());
  if (problem) {
    Log::Warning(std::string("analytics: ") + problem);
    std::free(problem);
  }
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

// The browser's queue is in localStorage before ReportEvent returns.
bool AnalyticsClient::WaitUntilStored(std::chrono::milliseconds) {
  return true;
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
