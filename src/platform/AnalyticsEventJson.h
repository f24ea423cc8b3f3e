#pragma once
// How analytics events are written as JSON. Shared by every back end of AnalyticsClient, so
// the desktop and browser builds queue, trace and upload the same bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnalyticsClient.h"

namespace dt {

// One event as it waits in a queue.
struct QueuedAnalyticsEvent {
  std::string id;            // unique per event, kept across retries and restarts
  std::string name;          // valid UTF-8
  std::string paramsJson;    // a JSON object, keys in the order they were reported
  std::int64_t created = 0;  // Unix time in milliseconds
};

// The event as it is queued: name and parameters made valid UTF-8 (bad bytes become U+FFFD),
// floats in their shortest decimal form (0.1f is 0.1), infinities and NaN as null.
[[nodiscard]] QueuedAnalyticsEvent MakeAnalyticsEvent(std::string id, std::string_view name,
                                                      const std::vector<AnalyticsParam>& params,
                                                      std::int64_t created);

// Writes the "analytics_event" trace line of a queued event.
void TraceAnalyticsEvent(const QueuedAnalyticsEvent& event);

// The request body for a batch:
// {"events":[{"id":...,"name":...,"params":{...},"time":created}, ...]}.
// An event whose stored parameters are not a JSON object is sent with none, and a line
// saying so is added to *warnings.
[[nodiscard]] std::string AnalyticsUploadBody(const std::vector<QueuedAnalyticsEvent>& events,
                                              std::vector<std::string>* warnings);

// A random (version 4) UUID in its usual text form, made from 128 random bits.
[[nodiscard]] std::string AnalyticsEventId(std::uint64_t high, std::uint64_t low);

}  // namespace dt
