// Floats in log lines: single precision, general notation, at most seven significant digits.
// Autoplayed logs are compared line by line, so every digit is part of the contract.

#include <gtest/gtest.h>

#include "platform/Log.h"

namespace dt {
namespace {

TEST(LogTest, FloatsPrintWithUpToSevenSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.3660127f, "0.3660127"},      // all seven digits
      {1.0f / 3.0f, "0.3333333"},     // rounded at the seventh
      {-123.4567f, "-123.4567"},      // negative, digits on both sides of the point
      {1234567.0f, "1234567"},        // a whole number of seven digits
      {3.0f, "3"},                    // a whole number: no point, no zeros
      {0.6f * 3.0f, "1.8"},           // float arithmetic, not its double expansion
      {12345678.0f, "1.234568e+07"},  // an eighth digit moves to an exponent
      {1.5e-7f, "1.5e-07"},           // so does a small value
      {-0.0f, "-0"},                  // negative zero keeps its sign
  };
  Log::SetStdout(false);
  for (const Case& c : cases) {
    LogCapture log;
    Log::Info("value {0} .", c.value);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], std::string("value ") + c.text + " .");
  }
  Log::SetStdout(true);
  // A double in a log line is written as the float it narrows to.
  EXPECT_EQ(Format("{0}", 2.0 / 3.0), "0.6666667");
}

}  // namespace
}  // namespace dt
