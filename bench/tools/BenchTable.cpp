// Reads the JSON results of the performance benchmarks (--benchmark_format=json files) and
// prints one Markdown table: each figure's median over the repetitions of the run, the spread
// of the repetitions, the target and whether it is met. Ratios are taken between medians of the
// same run, measured side by side.
//
// Usage: bench_table RESULT.json...
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// One benchmark's repetitions: each measured quantity ("cpu_ns", "real_ns", counters) per run.
struct Runs {
  // Each vector gets one element per accepted run, in the order read. A counter missing from some
  // runs has a shorter vector than the times, so the run count is taken per quantity.
  std::map<std::string, std::vector<double>> values;
};

// Brings times to one base, so runs reported in different units can share a vector: 1.5 with "us"
// becomes 1500. An unlisted unit, like "ns" itself, leaves the value as it is.
double ToNanoseconds(double value, const std::string& unit) {
  if (unit == "us") return value * 1e3;
  if (unit == "ms") return value * 1e6;
  if (unit == "s") return value * 1e9;
  return value;
}

// "BM_StartupHeadless/iterations:1/manual_time" -> "BM_StartupHeadless".
std::string Family(const std::string& name) {
  // A name without a slash comes back whole, since find then gives npos. Names that differ only
  // after the first slash become the same key, and Load pools their runs.
  return name.substr(0, name.find('/'));
}

// Files add to one map, so a benchmark found in two files has the runs of both under one key. A
// file that cannot be opened or parsed is reported on stderr and skipped, and the others still
// count.
std::map<std::string, Runs> Load(const std::vector<std::string>& files) {
  std::map<std::string, Runs> all;
  for (const std::string& file : files) {
    std::ifstream in(file);
    if (!in) {
      std::fprintf(stderr, "bench_table: cannot read %s\n", file.c_str());
      continue;
    }
    json doc;
    try {
      doc = json::parse(in);
    } catch (const json::exception& e) {
      std::fprintf(stderr, "bench_table: %s is not benchmark JSON: %s\n", file.c_str(), e.what());
      continue;
    }
    for (const json& b : doc.value("benchmarks", json::array())) {
      // With repetitions the library also writes aggregate entries such as mean and stddev. Taking
      // them in as runs would distort the median and the spread, which are worked out here from
      // the single iterations.
      if (b.value("run_type", "") != "iteration" || b.value("error_occurred", false)) continue;
      Runs& runs = all[Family(b.value("run_name", b.value("name", "")))];
      const std::string unit = b.value("time_unit", "ns");
      // A run without this field is stored as 0, not left out.
      runs.values["cpu_ns"].push_back(ToNanoseconds(b.value("cpu_time", 0.0), unit));
      runs.values["real_ns"].push_back(ToNanoseconds(b.value("real_time", 0.0), unit));
      // The user counters sit beside the run's own fields.
      static const std::vector<std::string> kOwnFields = {
          "family_index", "per_family_instance_index",
          "repetitions",  "repetition_index",
          "threads",      "iterations",
          "real_time",    "cpu_time"};
      for (auto& [key, value] : b.items()) {
        if (!value.is_number()) continue;
        // Without this check, bookkeeping such as "iterations" would be stored as a measured
        // quantity, and the raw times would appear a second time in their unconverted unit.
        if (std::find(kOwnFields.begin(), kOwnFields.end(), key) != kOwnFields.end()) continue;
        runs.values[key].push_back(value.get<double>());
      }
    }
  }
  return all;
}

// Takes its argument by value because it sorts it, leaving the caller's runs in their order. {4,
// 1, 3} gives 3, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5. The vector must not be empty, as the
// even branch would index before its start; Get checks this before calling.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The first three fields are already in the unit of the printed row, because Get applies the scale
// to each of them.
struct Figure {
  double median = 0;
  double low = 0;
  double high = 0;
  std::size_t runs = 0;
};

// An unknown benchmark, an unknown quantity and an empty vector all give nullopt, which main
// prints as "not measured" instead of a misleading 0.
std::optional<Figure> Get(const std::map<std::string, Runs>& all, const std::string& bench,
                          const std::string& quantity, double scale) {
  auto b = all.find(bench);
  if (b == all.end()) return std::nullopt;
  auto q = b->second.values.find(quantity);
  if (q == b->second.values.end() || q->second.empty()) return std::nullopt;
  // These are iterators into the stored vector. They stay valid below because Median sorts a copy.
  const auto [low, high] = std::minmax_element(q->second.begin(), q->second.end());
  return Figure{Median(q->second) * scale, *low * scale, *high * scale, q->second.size()};
}

// Fewer decimals as the size grows: 123.4 gives "123", 12.34 gives "12.3", 1.234 gives "1.23" and
// 0.01234 gives "0.012". The step is chosen before rounding, so 99.96 prints as "100.0". Only an
// exact zero prints as "0"; a tiny value shows as "0.000".
std::string Number(double v) {
  if (v == 0) return "0";
  if (std::abs(v) >= 100) return fmt::format("{:.0f}", v);
  if (std::abs(v) >= 10) return fmt::format("{:.1f}", v);
  if (std::abs(v) >= 0.1) return fmt::format("{:.2f}", v);
  return fmt::format("{:.3f}", v);
}

// The target is only text for the table, and the check is a separate function, so a changed limit
// has to be changed in both.
struct Row {
  std::string what;
  std::optional<Figure> figure;
  std::string unit;
  std::string target;
  // Whether the median meets the target; absent for figures without one.
  std::function<bool(double)> met;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files(argv + 1, argv + argc);
  if (files.empty()) {
    std::fprintf(stderr, "usage: bench_table RESULT.json...\n");
    return 2;
  }
  const auto all = Load(files);
  auto get = [&](const std::string& bench, const std::string& quantity, double scale = 1) {
    return Get(all, bench, quantity, scale);
  };
  // A missing side or a zero divisor leaves the ratio unmeasured. The low and high are set to the
  // ratio itself, so the table shows no spread for it, and the run count is that of the side with
  // fewer runs.
  auto ratio = [](std::optional<Figure> a, std::optional<Figure> b) -> std::optional<Figure> {
    if (!a || !b || b->median == 0) return std::nullopt;
    const double r = a->median / b->median;
    return Figure{r, r, r, std::min(a->runs, b->runs)};
  };
  // The limit is captured by value because the returned check outlives this call; it is stored in
  // a row and called while printing.
  auto atMost = [](double limit) { return [limit](double v) { return v <= limit; }; };
  auto atLeast = [](double limit) { return [limit](double v) { return v >= limit; }; };
  // Times are held in nanoseconds, so these factors turn 2500 ns into 2.5 µs and 3,000,000 ns into
  // 3 ms. The limits in the rows are compared after this scaling.
  constexpr double kUs = 1e-3;
  constexpr double kMs = 1e-6;
  // 20 MB times this factor is about 19.07 MiB.
  constexpr double kMbToMib = 1e6 / 1048576.0;

  // Figures that also feed a ratio are fetched once here, so the ratio and the rows above it show
  // the same medians.
  const auto flight = get("BM_FrameDiceFlight", "cpu_ns", kUs);
  const auto step = get("BM_PhysicsStepTwoDice", "cpu_ns", kUs);
  const auto render = get("BM_RenderFrame", "real_ns", kMs);
  const auto clear = get("BM_ClearOnlyFrame", "real_ns", kMs);
  const auto windowStart = get("BM_StartupWindowed", "real_ns", kMs);
  const auto clearStart = get("BM_StartupClearOnlyWindow", "real_ns", kMs);
  // Rows print in this order. A nullptr check leaves the last column blank even where a target
  // text is given, and such a row cannot count as missed.
  const std::vector<Row> rows = {
      {"Frame, two dice in flight (CPU)", flight, "µs", "≤ 2× physics step", nullptr},
      {"Bare physics step, same two dice (CPU)", step, "µs", "floor", nullptr},
      {"Ratio dice frame / bare step", ratio(flight, step), "×", "≤ 2", atMost(2)},
      {"Frame, character walking (CPU)", get("BM_FrameWalk", "cpu_ns", kUs), "µs", "", nullptr},
      {"Frame, dialog waiting (CPU)", get("BM_FrameDialog", "cpu_ns", kUs), "µs", "", nullptr},
      {"Frame, fight meter swinging (CPU)", get("BM_FrameFight", "cpu_ns", kUs), "µs", "", nullptr},
      {"Simulation speed, 20 levels headless (wall)",
       get("BM_Autoplay20Headless", "x_realtime_wall"), "× real time", "≥ 2500", atLeast(2500)},
      {"Simulation speed, 20 levels headless (CPU)", get("BM_Autoplay20Headless", "x_realtime_cpu"),
       "× real time", "", nullptr},
      {"Heap allocations per frame, walk", get("BM_AllocsWalk", "allocs_per_frame"), "", "0",
       atMost(0)},
      {"Heap allocations per frame, dice flight", get("BM_AllocsDiceFlight", "allocs_per_frame"),
       "", "0", atMost(0)},
      {"Heap allocations per frame, fight meter", get("BM_AllocsFight", "allocs_per_frame"), "",
       "0", atMost(0)},
      {"Heap allocations per frame, dialog", get("BM_AllocsDialog", "allocs_per_frame"), "", "0",
       atMost(0)},
      {"Heap allocations per frame, coins paid", get("BM_AllocsCoinsPaid", "allocs_per_frame"), "",
       "0", atMost(0)},
      {"Start-up to interactive menu, headless", get("BM_StartupHeadless", "real_ns", kMs), "ms",
       "≤ 50", atMost(50)},
      {"Start-up to interactive menu, offscreen window", windowStart, "ms", "≤ 150", atMost(150)},
      {"Start-up floor: clear-only offscreen window, first frame", clearStart, "ms", "floor",
       nullptr},
      {"Ratio offscreen window start / clear-only floor", ratio(windowStart, clearStart), "×",
       "≤ 1.3", atMost(1.3)},
      {"Render frame 720x1280, offscreen (wall)", render, "ms", "≤ 3", atMost(3)},
      {"Clear-only frame 720x1280, offscreen (wall)", clear, "ms", "floor", nullptr},
      {"Ratio render frame / clear-only frame", ratio(render, clear), "×", "≤ 7", atMost(7)},
      {"Triangles drawn in the render frame", get("BM_RenderFrame", "triangles"), "", "", nullptr},
      {"Render frame 720x1280, shipped level 6 with its world, offscreen (wall)",
       get("BM_RenderFrameShippedLevel", "real_ns", kMs), "ms", "", nullptr},
      {"Triangles drawn in that frame", get("BM_RenderFrameShippedLevel", "triangles"), "", "",
       nullptr},
      {"Render frame, start menu 720x1280, offscreen (wall)", get("BM_MenuFrame", "real_ns", kMs),
       "ms", "", nullptr},
      {"Peak RSS, 20 levels headless", get("BM_Autoplay20Headless", "peak_rss_mb", kMbToMib), "MiB",
       "≤ 20", atMost(20)},
      {"Peak RSS, offscreen window autoplay", get("BM_AutoplayWindowedMemory", "peak_rss_mb"), "MB",
       "≤ 150", atMost(150)},
      {"Stripped binary size", get("BM_BinarySize", "stripped_mb"), "MB", "≤ 8", atMost(8)},
      {"CPU, idle start menu, Xvfb window (all threads)", get("BM_CpuIdleMenuWindow", "cores"),
       "cores", "≤ 0.5", atMost(0.5)},
      {"Threads, idle start menu, Xvfb window", get("BM_CpuIdleMenuWindow", "game_threads"), "", "",
       nullptr},
      {"CPU, character walking, Xvfb window at 60 Hz (all threads)",
       get("BM_WalkWindowAtDisplayRate", "cores"), "cores", "", nullptr},
      {"CPU, paused after focus loss, Xvfb window (all threads)",
       get("BM_CpuPausedOnFocusLoss", "cores"), "cores", "≤ 0.02", atMost(0.02)},
      {"Frame interval p50, walking, Xvfb window at 60 Hz",
       get("BM_WalkWindowAtDisplayRate", "interval_p50_ms"), "ms", "16.67 ± 0.3",
       [](double v) { return std::abs(v - 1000.0 / 60.0) <= 0.3; }},
      {"Frame interval p99, walking, Xvfb window at 60 Hz",
       get("BM_WalkWindowAtDisplayRate", "interval_p99_ms"), "ms", "≤ 20", atMost(20)},
  };

  std::printf("| Figure | Median | Spread (min–max) | Runs | Target | Met |\n");
  std::printf("|---|---|---|---|---|---|\n");
  int missed = 0;
  for (const Row& row : rows) {
    // An unmeasured figure keeps its row and its target but is not counted as missed.
    if (!row.figure) {
      std::printf("| %s | not measured | | | %s | |\n", row.what.c_str(), row.target.c_str());
      continue;
    }
    const Figure& f = *row.figure;
    const std::string unit = row.unit.empty() ? "" : " " + row.unit;
    // The spread stays blank for a single run and for runs that all gave the same value.
    const std::string spread =
        f.runs > 1 && f.low != f.high ? Number(f.low) + "–" + Number(f.high) : "";
    std::string met;
    if (row.met) {
      // The check sees the unrounded median, so 3.004 against a limit of 3 prints as "3.00" and
      // still says no.
      met = row.met(f.median) ? "yes" : "**no**";
      if (!row.met(f.median)) ++missed;
    }
    std::printf("| %s | %s%s | %s | %zu | %s | %s |\n", row.what.c_str(), Number(f.median).c_str(),
                unit.c_str(), spread.c_str(), f.runs, row.target.c_str(), met.c_str());
  }
  std::printf("\n%d target(s) missed.\n", missed);
  // Missed targets and skipped files do not change the exit status; a caller has to read the table
  // or the count above.
  return 0;
}
