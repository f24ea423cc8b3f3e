// ParseJson reads plain level files with a quick parser of its own and anything else with
// nlohmann's: both must give the very same values, down to the kind of each number, and bad text
// the same messages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/JsonText.h"

namespace dt {
namespace {

// Equal values of equal types all the way down (json's == takes 1 and 1u and 1.0 as equal).
void ExpectSame(const nlohmann::json& expected, const nlohmann::json& actual,
                const std::string& where) {
  ASSERT_EQ(expected.type(), actual.type()) << where;
  if (expected.is_object()) {
    ASSERT_EQ(expected.size(), actual.size()) << where;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      ASSERT_TRUE(actual.contains(it.key())) << where << "/" << it.key();
      ExpectSame(*it, actual[it.key()], where + "/" + it.key());
    }
  } else if (expected.is_array()) {
    ASSERT_EQ(expected.size(), actual.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i)
      ExpectSame(expected[i], actual[i], where + "/" + std::to_string(i));
  } else {
    ASSERT_EQ(expected, actual) << where;
  }
}

void ExpectAsNlohmann(const std::string& text) {
  std::string error;
  const nlohmann::json parsed = ParseJson(text, error);
  ASSERT_EQ(error, "") << text;
  ExpectSame(nlohmann::json::parse(text), parsed, text);
}

TEST(JsonTextTest, ValuesAndNumberKindsAreNlohmanns) {
  for (const char* text : {
           R"({"a": 1, "b": -1, "c": 0, "d": -0, "e": 1.5, "f": -2.5e3, "g": 1E+2, "h": 0.1})",
           R"([18446744073709551615, 18446744073709551616, -9223372036854775808,
               -9223372036854775809, 9223372036854775807, 1e308, 5e-324, 123456789012345678901])",
           R"({"s": "plain", "e": "q\"b\\s\/n\nr\rt\tb\bf\f", "empty": "", "k": {}, "l": []})",
           R"({"same": 1, "same": "last wins", "nested": {"same": [1], "same": {"x": null}}})",
           R"(  [true, false, null, [[], [{}]], {"a": [1, [2, [3]]]}]  )",
           "\t\r\n{\"tabs\"\t:\r\n1}\n",
           R"("just a string")",
           "42",
       })
    ExpectAsNlohmann(text);
}

TEST(JsonTextTest, TextTheQuickParserLeavesIsStillRead) {
  // \u escapes, text beyond ASCII, and nesting deeper than the quick parser goes.
  ExpectAsNlohmann(R"({"u": "\u00e9\ud83d\ude00", "raw": "é", "del": "a)"
                   "\x7f"
                   R"("})");
  ExpectAsNlohmann(std::string(1000, '[') + std::string(1000, ']'));
}

TEST(JsonTextTest, BadTextIsReportedWhereItIs) {
  struct Case {
    std::string text;
    std::string where;
  };
  for (const Case& c : std::vector<Case>{
           {"{\"a\": 1,}", "line 1, column 9"},
           {"{\"a\": 01}", "line 1, column 8"},
           {"[1, 2\n, tru]", "line 2, column 6"},
           {"{\"a\": \"tab\tin\"}", "line 1, column 11"},
           {"[1] [2]", "line 1, column 5"},
           {"", "line 1, column 1"},
           {"[1e999]", "line 1, column 2"},
           {"{\"a\": -}", "line 1, column 8"},
       }) {
    std::string error;
    const nlohmann::json parsed = ParseJson(c.text, error);
    EXPECT_TRUE(parsed.is_discarded()) << c.text;
    EXPECT_EQ(error.rfind(c.where + ": ", 0), 0u) << c.text << " -> " << error;
  }
}

TEST(JsonTextTest, EveryShippedLevelFileReadsAsNlohmannReadsIt) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::string(DICETRAIL_SOURCE_DIR) + "/levels")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ExpectAsNlohmann(text.str());
    ++files;
  }
  EXPECT_GT(files, 30);
}

}  // namespace
}  // namespace dt
