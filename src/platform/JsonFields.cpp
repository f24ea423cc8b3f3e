/*
 * Converts between JSON values and typed fields. The reader checks the JSON type before each
 * conversion and throws FieldError on a mismatch or an out-of-range number. The writer collects
 * values into nested arrays until the outermost one ends.
 */
#include "platform/JsonFields.h"

#include <climits>
#include <cmath>

namespace dt {

// An empty array gives 0; anything else that is not an array gives nothing.
std::optional<std::size_t> JsonFieldReader::ArraySize() const {
  if (!value_.is_array()) return std::nullopt;
  return value_.size();
}

int JsonFieldReader::ReadInt() const {
  // A number written as 3.0 is refused, because the parser stores it as floating point.
  if (!value_.is_number_integer()) throw FieldError("expected an integer");
  // Above the signed 64-bit range the parser keeps the number unsigned; reading it as signed
  // would wrap it into range.
  if (value_.is_number_unsigned() && value_.get<unsigned long long>() > INT32_MAX)
    throw FieldError("integer outside the 32-bit range");
  auto v = value_.get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) throw FieldError("integer outside the 32-bit range");
  if (v < -kMaxLevelNumber || v > kMaxLevelNumber)
    throw FieldError(std::to_string(v) + " is outside -1000000 to 1000000");
  return static_cast<int>(v);
}

float JsonFieldReader::ReadFloat() const {
  // Integers pass too, so a float field may be written as 3.
  if (!value_.is_number()) throw FieldError("expected a number");
  double v = value_.get<double>();
  if (!std::isfinite(v) || std::abs(v) > 3.4e38) throw FieldError("number outside the float range");
  if (std::abs(v) > kMaxLevelNumber)
    throw FieldError(value_.dump() + " is outside -1000000 to 1000000");
  return static_cast<float>(v);
}

bool JsonFieldReader::ReadBool() const {
  if (!value_.is_boolean()) throw FieldError("expected true or false");
  return value_.get<bool>();
}

std::string JsonFieldReader::ReadString() const {
  if (!value_.is_string()) throw FieldError("expected a string");
  return value_.get<std::string>();
}

void JsonFieldReader::ForEachEntry(
    const std::function<void(std::size_t, const FieldReader&)>& each) const {
  if (!value_.is_array()) return;
  for (std::size_t i = 0; i < value_.size(); ++i) each(i, JsonFieldReader(value_[i]));
}

void JsonFieldWriter::EndArray() {
  nlohmann::json done = std::move(open_.back());
  // Popped before Put, which then adds the finished array to its parent or stores it as the
  // result. For [1,[2]], ending [2] appends it after the 1.
  open_.pop_back();
  Put(std::move(done));
}

void JsonFieldWriter::Put(nlohmann::json value) {
  if (open_.empty())
    value_ = std::move(value);
  else
    open_.back().push_back(std::move(value));
}

}  // namespace dt
