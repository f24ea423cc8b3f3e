#pragma once
// The trace's lines as JSON: the events kept in memory for tests, and events whose fields are
// nested (analytics parameters), written by the engine layer itself.

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/Trace.h"

namespace dt::Trace {

// Appends {"frame": n, "event": kind, ...fields} as one line.
void EventWithJson(std::string_view kind, nlohmann::json fields);
const std::vector<nlohmann::json>& Recorded();

}  // namespace dt::Trace
