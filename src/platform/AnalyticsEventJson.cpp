#include "platform/AnalyticsEventJson.h"

#include <fmt/format.h>

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/TraceRecording.h"

namespace dt {
namespace {

using ordered_json = nlohmann::ordered_json;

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

}  // namespace

QueuedAnalyticsEvent MakeAnalyticsEvent(std::string id, std::string_view name,
                                        const std::vector<AnalyticsParam>& params,
                                        std::int64_t created) {
  ordered_json event = ordered_json::object();
  event["name"] = std::string(name);
  ordered_json& object = event["params"] = ordered_json::object();
  for (const AnalyticsParam& param : params) object[param.key] = ToJson(param.value);
  // Round trip once so the name and the parameters hold valid UTF-8.
  event = ordered_json::parse(Dump(event));
  return {std::move(id), event["name"].get<std::string>(), Dump(event["params"]), created};
}

void TraceAnalyticsEvent(const QueuedAnalyticsEvent& event) {
  const ordered_json object = ordered_json::parse(event.paramsJson);
  nlohmann::json params = nlohmann::json::array();
  for (const auto& [key, value] : object.items()) {
    params.push_back({{"key", key}, {"value", nlohmann::json(value)}});
  }
  Trace::EventWithJson("analytics_event", {{"name", event.name}, {"params", std::move(params)}});
}

std::string AnalyticsUploadBody(const std::vector<QueuedAnalyticsEvent>& events,
                                std::vector<std::string>* warnings) {
  ordered_json list = ordered_json::array();
  for (const QueuedAnalyticsEvent& queued : events) {
    ordered_json params = ordered_json::parse(queued.paramsJson, nullptr, false);
    if (params.is_discarded() || !params.is_object()) {
      warnings->push_back(fmt::format(
          "analytics: event {} ({}) in the outbox has unreadable parameters; sending none",
          queued.id, queued.name));
      params = ordered_json::object();
    }
    ordered_json event = ordered_json::object();
    event["id"] = queued.id;
    event["name"] = queued.name;
    event["params"] = std::move(params);
    event["time"] = queued.created;
    list.push_back(std::move(event));
  }
  ordered_json body = ordered_json::object();
  body["events"] = std::move(list);
  return Dump(body);
}

std::string AnalyticsEventId(std::uint64_t high, std::uint64_t low) {
  // Version 4 in the top nibble of the third group, variant 10 in the top bits of the fourth.
  high = (high & ~0xf000ULL) | 0x4000ULL;
  low = (low & ~(0x3ULL << 62)) | (0x2ULL << 62);
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xffff,
                     high & 0xffff, low >> 48, low & 0xffffffffffffULL);
}

}  // namespace dt
