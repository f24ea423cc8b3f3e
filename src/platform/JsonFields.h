#pragma once
// The JSON side of field registration: a level-file value read as a field asks, and a field's
// default written as JSON. Only the engine layer's own .cpp files include this header; nothing
// above the engine layer sees JSON.

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/TypeRegistry.h"

namespace dt {

class JsonFieldReader : public FieldReader {
 public:
  explicit JsonFieldReader(const nlohmann::json& value) : value_(value) {}

  bool IsNull() const override { return value_.is_null(); }
  bool IsString() const override { return value_.is_string(); }
  std::optional<std::size_t> ArraySize() const override;
  int ReadInt() const override;
  float ReadFloat() const override;
  bool ReadBool() const override;
  std::string ReadString() const override;
  void ForEachEntry(
      const std::function<void(std::size_t, const FieldReader&)>& each) const override;

 private:
  const nlohmann::json& value_;
};

// Builds one JSON value from a field's writes.
class JsonFieldWriter : public FieldWriter {
 public:
  void WriteNull() override { Put(nullptr); }
  void WriteInt(int value) override { Put(value); }
  void WriteFloat(float value) override { Put(value); }
  void WriteBool(bool value) override { Put(value); }
  void WriteString(const std::string& value) override { Put(value); }
  void BeginArray() override { open_.push_back(nlohmann::json::array()); }
  void EndArray() override;

  const nlohmann::json& Value() const { return value_; }

 private:
  void Put(nlohmann::json value);

  nlohmann::json value_;
  std::vector<nlohmann::json> open_;  // arrays begun and not yet ended, innermost last
};

}  // namespace dt
