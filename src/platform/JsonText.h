#pragma once
// Parsing JSON text from a file: a UTF-8 byte-order mark at the start is skipped, and an error
// says where it is ("line 3, column 14: ...").

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace dt {

// The parsed document; on bad JSON a discarded value and error set (empty otherwise).
[[nodiscard]] nlohmann::json ParseJson(std::string_view text, std::string& error);

}  // namespace dt
