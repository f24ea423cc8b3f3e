#pragma once
// Gameplay analytics: events are queued durably and uploaded as JSON when asked to send,
// retried with backoff while the collector fails. The game sees only this interface; the
// back end behind it is picked by the build (desktop: an SQLite outbox and a libcurl
// uploader thread; browser: browser storage and fetch). Neither the queue nor the network
// ever holds up the frame.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    // http:// or https://host[:port][/path]; empty: events only queue. A URL that cannot
    // be used (another scheme, spaces, control characters) is refused with a warning.
    std::string endpointUrl;
    std::string outboxPath = ":memory:";  // where the queue is kept; ":memory:" for nowhere
    std::size_t maxQueued = 1000;         // beyond this the oldest events are dropped
    std::size_t batchSize = 100;          // events per request
    // Consecutive failed requests after which a send gives up until the next SendNow;
    // 0 retries for ever.
    int maxAttempts = 10;
    std::chrono::milliseconds initialBackoff{500};    // doubles after every failure...
    std::chrono::milliseconds maxBackoff{60000};      // ...up to this
    std::chrono::milliseconds resolveTimeout{5000};   // looking up the collector's name
    std::chrono::milliseconds connectTimeout{5000};   // lookup, connection and TLS handshake
    std::chrono::milliseconds requestTimeout{15000};  // one whole request, reply included
    // Tests only: a PEM file of certificates trusted for https besides the system's store.
    std::string testCaFile;
    std::uint32_t jitterSeed = 0;         // 0: seeded from std::random_device
    std::function<std::int64_t()> clock;  // Unix time in ms for "time"; empty: system clock
  };

  struct UploadStats {
    int attempts = 0;  // requests made, answered or not
    int failures = 0;  // requests without a 2xx reply
    std::size_t eventsSent = 0;
    int sendsGivenUp = 0;  // sends that reached maxAttempts
  };

  explicit AnalyticsClient(Settings settings);
  // Stops the uploader at once (abandoning a request in flight); queued events stay queued.
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  // Main thread, never blocks. Queues the event (parameters keep their order, and it gets a
  // unique "id" so a collector can drop a copy that a cut-off send left behind) and traces
  // it as {"name": ..., "params": [{"key": ..., "value": ...}, ...]}: an array, because the
  // trace's JSON objects sort their keys.
  void ReportEvent(std::string_view name, std::vector<AnalyticsParam> params);
  // Main thread, never blocks: asks the uploader to send everything queued.
  void SendNow();
  // Main thread: waits until every event reported so far is in the durable queue, for at most
  // limit (only another program holding the queue's file takes that long). False when the
  // events are still on their way; they are not lost, only not yet safe from a kill.
  [[nodiscard]] bool WaitUntilStored(std::chrono::milliseconds limit);
  [[nodiscard]] std::size_t QueuedCount() const;
  [[nodiscard]] UploadStats Stats() const;

  // The wait before the retry that follows failure number `failures` (1 = the first):
  // initialBackoff doubling up to maxBackoff, then jitter in [0, 1] picks a point in the
  // upper half of that, so clients that failed together do not retry together.
  [[nodiscard]] static std::chrono::milliseconds RetryDelay(const Settings& settings, int failures,
                                                            double jitter);
  // DICETRAIL_ANALYTICS_URL, or empty.
  [[nodiscard]] static std::string EndpointFromEnvironment();
  // DICETRAIL_ANALYTICS_TEST_CA_FILE, or empty: lets a test run of the game trust the test
  // collector's certificate.
  [[nodiscard]] static std::string TestCaFileFromEnvironment();

  // The process's client, or none (--no-analytics). Not owning.
  [[nodiscard]] static AnalyticsClient* Instance();
  static void SetInstance(AnalyticsClient* client);

 private:
  struct Impl;  // defined by the back end
  std::unique_ptr<Impl> impl_;
};

}  // namespace dt
