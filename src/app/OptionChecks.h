#pragma once
// Checks for the numbers the command line takes. CLI11's own ranges let "nan" through (every
// comparison with it is false), and its integer parsing accepts any int: these do not.

#include <CLI/CLI.hpp>

namespace dt {

// A number: finite (no nan, no inf) and within [low, high].
[[nodiscard]] CLI::Validator FiniteRange(double low, double high);
// A whole number within [low, high].
[[nodiscard]] CLI::Validator WholeRange(long long low, long long high);

}  // namespace dt
