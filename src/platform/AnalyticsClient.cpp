// The parts of AnalyticsClient that every back end shares.

#include "platform/AnalyticsClient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dt {
namespace {

AnalyticsClient* g_instance = nullptr;

std::string Environment(const char* name) {
  // getenv returns null for an unset variable, which must not reach the std::string constructor;
  // unset and empty look the same to callers.
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::chrono::milliseconds AnalyticsClient::RetryDelay(const Settings& settings, int failures,
                                                      double jitter) {
  std::chrono::milliseconds delay = std::min(settings.initialBackoff, settings.maxBackoff);
  // Stopping at the cap keeps a large failure count from overflowing the delay. With 500 ms
  // doubling up to 60000 ms, failure 3 gives 2000 ms, which jitter 0 halves to 1000 and jitter 1
  // leaves whole.
  for (int i = 1; i < failures && delay < settings.maxBackoff; ++i) {
    delay = std::min(delay * 2, settings.maxBackoff);
  }
  jitter = std::clamp(jitter, 0.0, 1.0);
  return std::chrono::milliseconds(static_cast<std::int64_t>(
      std::llround(static_cast<double>(delay.count()) * (0.5 + 0.5 * jitter))));
}

std::string AnalyticsClient::EndpointFromEnvironment() {
  return Environment("DICETRAIL_ANALYTICS_URL");
}

std::string AnalyticsClient::TestCaFileFromEnvironment() {
  return Environment("DICETRAIL_ANALYTICS_TEST_CA_FILE");
}

AnalyticsClient* AnalyticsClient::Instance() {
  return g_instance;
}
void AnalyticsClient::SetInstance(AnalyticsClient* client) {
  // Stores the bare pointer without locking; the desktop destructor sets it back to null if it
  // still points to the dying client.
  g_instance = client;
}

}  // namespace dt
