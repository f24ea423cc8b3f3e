#pragma once
// The layout level files are written in: the top-level keys one a line, each entry of the
// "objects" list on a line of its own, and everything within an entry on that line, with ", " and
// ": " between items. Level files read like a list of tiles and diff one object at a time.

#include <nlohmann/json.hpp>
#include <string>

namespace dt {

[[nodiscard]] std::string FormatLevelFile(const nlohmann::ordered_json& document);

}  // namespace dt
