#pragma once
// Gameplay analytics: events go first into a durable outbox, and a background thread uploads
// them as JSON over HTTP when asked to send, retrying with backoff while the endpoint fails.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace dt {

// An integer, a float (seconds and the like) or a string.
using AnalyticsValue = std::variant<int, float, std::string>;

struct AnalyticsParam {
  std::string key;
  AnalyticsValue value;
};

class AnalyticsClient {
 public:
  struct Settings {
    std::string endpointUrl;              // http://host[:port][/path]; empty: events only queue
    std::string outboxPath = ":memory:";  // the SQLite file of the outbox
    std::size_t maxQueued = 1000;         // beyond this the oldest events are dropped
    std::size_t batchSize = 100;          // events per request
    // Consecutive failed requests after which a send gives up until the next SendNow;
    // 0 retries for ever.
    int maxAttempts = 10;
    std::chrono::milliseconds initialBackoff{500};  // doubles after every failure...
    std::chrono::milliseconds maxBackoff{60000};    // ...up to this
    std::chrono::milliseconds httpTimeout{5000};    // connect, and each wait for data
    std::uint32_t jitterSeed = 0;                   // 0: seeded from std::random_device
    std::function<std::int64_t()> clock;  // Unix time in ms for "created"; empty: system clock
  };

  struct UploadStats {
    int attempts = 0;  // requests made, answered or not
    int failures = 0;  // requests without a 2xx reply
    std::size_t eventsSent = 0;
    int sendsGivenUp = 0;  // sends that reached maxAttempts
  };

  explicit AnalyticsClient(Settings settings);
  // Stops the uploader (abandoning a request in flight); queued events stay in the outbox.
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  // Main thread. Queues the event in the outbox (parameters keep their order) and traces
  // it as {"name": ..., "params": [{"key": ..., "value": ...}, ...]}: an array, because the
  // trace's JSON objects sort their keys.
  void ReportEvent(std::string_view name, std::vector<AnalyticsParam> params);
  // Main thread, never blocks: asks the uploader to send everything queued.
  void SendNow();
  [[nodiscard]] std::size_t QueuedCount() const;
  [[nodiscard]] UploadStats Stats() const;

  // The wait before the retry that follows failure number `failures` (1 = the first):
  // initialBackoff doubling up to maxBackoff, then jitter in [0, 1] picks a point in the
  // upper half of that, so clients that failed together do not retry together.
  [[nodiscard]] static std::chrono::milliseconds RetryDelay(const Settings& settings, int failures,
                                                            double jitter);
  // DICETRAIL_ANALYTICS_URL, or empty.
  [[nodiscard]] static std::string EndpointFromEnvironment();

  // The process's client, or none (--no-analytics). Not owning.
  [[nodiscard]] static AnalyticsClient* Instance();
  static void SetInstance(AnalyticsClient* client);

 private:
  struct Shared;
  static void UploadLoop(std::shared_ptr<Shared> shared);
  void FlushWarnings();

  // Shared with the uploader thread, which keeps it alive if it has to be left behind.
  std::shared_ptr<Shared> shared_;
  std::thread uploader_;
  bool warnedDrop_ = false;
};

}  // namespace dt
