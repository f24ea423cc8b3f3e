/*
 * Computes how likely each level is to be won and formats the figures as a table, JSON or an SVG
 * chart. AnalyseBuild reads the level models, measures the meter once per half-swing time, and
 * then takes the scenes in build order, since what the winners of one scene hold is the start of
 * the next. For each scene AnalyseModel runs the chain with the best pick, the random pick and
 * each kind of offer declined. Full games can be played to check these figures. The formatters
 * only read the finished Analysis.
 */
#include "app/analysis/Analysis.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "board/Landing.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace dt {
namespace {

// The input holds a pointer to level, so the model has to stay alive until the result is there.
// declined names the kind of offer that the player turns down.
ChainResult RunChain(const LevelModel& level, Pick pick, const StartStates& start,
                     const StrengthSteps& strength, const MeterBySwingTime& bySwingTime,
                     const std::string& declined = "") {
  ChainInput in;
  in.level = &level;
  in.pick = pick;
  in.start = start;
  in.strength = strength;
  in.strengthBySwingTime = bySwingTime;
  in.declined = declined;
  return Chain(in).Result();
}

// The win share, turns and seconds are taken over all games, lost ones included; power and money
// only over the won ones.
PlayedFigures Summarise(const std::vector<PlayedLevel>& played) {
  PlayedFigures f;
  f.runs = static_cast<int>(played.size());
  // Leaves before the divisions by runs. The formatters read runs == 0 as "no games played" and
  // leave the block out.
  if (played.empty()) return f;
  for (auto& p : played) {
    f.win += p.won ? 1 : 0;
    f.turns += p.turns;
    f.seconds += p.seconds;
  }
  f.win /= f.runs;
  f.turns /= f.runs;
  f.seconds /= f.runs;
  // Half of a 95% interval by the normal approximation. The floor under the variance keeps it
  // above zero when every game ends alike: 100 wins in 100 runs give max(0, 0.0025), so 1.96 *
  // sqrt(0.0025 / 100) = 0.0098.
  f.winHalfWidth = 1.96 * std::sqrt(std::max(f.win * (1 - f.win), 0.25 / f.runs) / f.runs);
  // The mean of a number over the won games, and its interval (at least that of a spread of
  // half a unit, so that a number every game ends with has an interval too).
  auto atWin = [&](auto value, double* mean, double* halfWidth) {
    double n = 0, sum = 0, squares = 0;
    for (auto& p : played)
      if (p.won) {
        n += 1;
        sum += value(p);
        squares += value(p) * value(p);
      }
    // Without a won game there is no mean, and both figures keep the values they had.
    if (n == 0) return;
    *mean = sum / n;
    // Mean of the squares less the square of the mean. If 100 winners all hold 3 coins this is 9 -
    // 9 = 0, the floor makes it 0.25, and the half-width becomes 1.96 * 0.05 = 0.098.
    const double variance = std::max(squares / n - *mean * *mean, 0.25);
    *halfWidth = 1.96 * std::sqrt(variance / n);
  };
  atWin([](const PlayedLevel& p) { return static_cast<double>(p.power); }, &f.powerAtWin,
        &f.powerHalfWidth);
  atWin([](const PlayedLevel& p) { return static_cast<double>(p.money); }, &f.moneyAtWin,
        &f.moneyHalfWidth);
  return f;
}

// The strength steps for a fight's half-swing time (the nearest one measured).
const StrengthSteps& StrengthFor(const std::vector<std::pair<float, StrengthSample>>& measured,
                                 float moveTime) {
  // The answer when nothing was measured, which happens when no level read has a fight. Otherwise
  // the result refers into measured, which has to outlive it. Between two equally near times the
  // earlier entry wins, because the comparison is strict.
  static const StrengthSteps kAlwaysFull = {0, 0, 0, 0, 1};
  const StrengthSteps* best = &kAlwaysFull;
  float distance = 1e9f;
  for (auto& [time, sample] : measured)
    if (std::fabs(time - moveTime) < distance) {
      distance = std::fabs(time - moveTime);
      best = &sample.steps;
    }
  return *best;
}

// The steps for a fight that reads no half-swing time of its own: those of the level's first
// fight's time (the chain gives every fight the steps measured nearest to its own time).
float MoveTimeOf(const LevelModel& level) {
  for (const TrackTile& t : level.track)
    if (!t.meterTimes.empty()) return t.meterTimes.front();
  // A level without fights still needs a time to look up; the steps it gets are not used for any
  // fight of its own.
  return 1.0f;
}

// The spread of power and money at a goal, reduced to a few representative starts: cells of
// power and money between their thirds (by chance), each a start at its mean with its chance.
// It keeps the chain small while a start still covers poorer and richer winners.
StartStates Condense(const StartStates& spread) {
  constexpr int kBins = 3;
  // At most 3 * 3 = 9 starts come out, so a spread that is already this small is kept as it is.
  if (spread.size() <= static_cast<std::size_t>(kBins * kBins)) return spread;
  // Walks the values upwards, adding up their chances, and notes the value at which the sum
  // reaches one third, then two thirds. The chances are taken to add up to 1. Values 10, 20, 30
  // and 40 at 0.25 each give the bounds 20 (sum 0.5) and 30 (sum 0.75).
  auto cuts = [&](auto value) {
    std::vector<std::pair<int, double>> byValue;
    for (const StartState& s : spread) byValue.emplace_back(value(s), s.chance);
    std::sort(byValue.begin(), byValue.end());
    std::vector<int> bounds;  // the highest value of each bin but the last
    double sum = 0;
    for (auto& [v, p] : byValue) {
      sum += p;
      // Adds at most one bound per entry. States that share a value are separate entries, so the
      // same bound can come twice; the bin between the two then stays empty.
      if (static_cast<int>(bounds.size()) < kBins - 1 &&
          sum >= (static_cast<double>(bounds.size()) + 1) / kBins)
        bounds.push_back(v);
    }
    return bounds;
  };
  const auto powerCuts = cuts([](const StartState& s) { return s.power; });
  const auto moneyCuts = cuts([](const StartState& s) { return s.money; });
  // A value equal to a bound belongs to the lower bin: with the bounds 20 and 30, 20 goes to bin
  // 0, 30 to bin 1 and 31 to bin 2.
  auto bin = [](const std::vector<int>& bounds, int v) {
    int b = 0;
    while (b < static_cast<int>(bounds.size()) && v > bounds[static_cast<std::size_t>(b)]) ++b;
    return b;
  };
  // Power and money are summed weighted by chance, so dividing by the cell's chance gives its
  // mean: power 4 at 0.1 and 8 at 0.3 give 2.8 / 0.4 = 7.
  double chance[kBins][kBins] = {}, power[kBins][kBins] = {}, money[kBins][kBins] = {};
  for (const StartState& s : spread) {
    const int i = bin(powerCuts, s.power), j = bin(moneyCuts, s.money);
    chance[i][j] += s.chance;
    power[i][j] += s.chance * s.power;
    money[i][j] += s.chance * s.money;
  }
  StartStates condensed;
  // Empty cells are left out, which also avoids dividing by zero. The kept cells carry the whole
  // chance of the spread.
  for (int i = 0; i < kBins; ++i)
    for (int j = 0; j < kBins; ++j)
      if (chance[i][j] > 0)
        condensed.push_back({static_cast<int>(std::lround(power[i][j] / chance[i][j])),
                             static_cast<int>(std::lround(money[i][j] / chance[i][j])),
                             chance[i][j]});
  return condensed;
}

}  // namespace

SceneAnalysis AnalyseModel(const LevelModel& level, const StartStates& start,
                           const StrengthSteps& strength, const MeterBySwingTime& bySwingTime) {
  SceneAnalysis a;
  a.level = level;
  a.start = start;
  for (const StartState& s : start) {
    // Means for the reports only; the chains get the full list of starts.
    a.startPower += s.chance * s.power;
    a.startMoney += s.chance * s.money;
  }
  // Without a fight no measured strength enters the chain, so the result carries no sampling
  // error.
  a.exact = std::all_of(level.track.begin(), level.track.end(),
                        [](const TrackTile& t) { return t.meterTimes.empty(); });
  // Each kind once, however many tiles offer it, as declining applies to a kind and not to a tile.
  // The order matters: declined[i] below belongs to offers[i].
  std::vector<std::string> offers;
  for (const TrackTile& t : level.track)
    if (t.offer && std::find(offers.begin(), offers.end(), t.kind) == offers.end())
      offers.push_back(t.kind);
  // The other chains run on threads of their own while this one computes the best pick. They use
  // this function's arguments by reference; that holds because get() waits for them, and a future
  // from std::async also waits in its destructor if an exception leaves early.
  auto random = std::async(std::launch::async, [&] {
    return RunChain(level, Pick::Random, start, strength, bySwingTime);
  });
  std::vector<std::future<ChainResult>> declined;
  for (const std::string& kind : offers)
    declined.push_back(std::async(std::launch::async, [&, kind] {
      return RunChain(level, Pick::Best, start, strength, bySwingTime, kind);
    }));
  a.best = RunChain(level, Pick::Best, start, strength, bySwingTime);
  a.random = random.get();
  for (std::size_t i = 0; i < offers.size(); ++i)
    a.declined.emplace_back(offers[i], declined[i].get().win);
  if (level.tutorial) {
    // The largest power and the largest money may come from different starts, so the tiles are
    // judged with a pair that perhaps no single start has.
    long long power = 0, money = 0;
    for (const StartState& s : start) {
      power = std::max<long long>(power, s.power);
      money = std::max<long long>(money, s.money);
    }
    // The length is tested before the tile is read. A track of 5 tiles has no index 5, so it
    // counts as not safe.
    for (int steps : {2, 5})
      a.tutorialSafe = a.tutorialSafe && steps < static_cast<int>(level.track.size()) &&
                       !landing::MayEndTheLevel(*level.track[static_cast<std::size_t>(steps)].tile,
                                                level.looks, power, money);
  }
  return a;
}

// Asking for one scene still analyses those before it, because its start depends on their winners;
// only the scene asked for is reported. A negative options.scene means all of them. Throws
// std::runtime_error for an index that is no level scene.
Analysis AnalyseBuild(LevelLibrary& library, const AnalysisOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  Analysis analysis;
  const int last = options.scene > 0 ? options.scene : library.SceneCount() - 1;
  if (options.scene >= library.SceneCount() || options.scene == 0)
    throw std::runtime_error("there is no level scene with build index " +
                             std::to_string(options.scene));
  std::vector<LevelModel> models;
  // Keeps log lines from building the scenes out of stdout, where the table or the JSON will go.
  Log::SetStdout(false);
  for (int i = 1; i <= last; ++i) {
    auto scene = std::make_shared<Scene>(i);
    library.Build(i, *scene);
    try {
      models.push_back(ReadLevelModel(std::move(scene)));
    } catch (const std::runtime_error& e) {
      Log::SetStdout(true);
      throw std::runtime_error(library.SceneFiles()[static_cast<std::size_t>(i)] + ": " + e.what());
    }
  }
  Log::SetStdout(true);
  // One measurement per half-swing time that a fight uses.
  std::vector<float> times;
  // Times are compared exactly, so fights at 1.0, 1.0 and 0.8 s lead to two measurements.
  for (auto& m : models)
    for (const TrackTile& t : m.track)
      for (float time : t.meterTimes)
        if (std::find(times.begin(), times.end(), time) == times.end()) times.push_back(time);
  for (float time : times)
    analysis.strength.emplace_back(time, MeasureStrength(library.Folder(), options.skill, time,
                                                         options.runs, options.jobs, options.seed));

  MeterBySwingTime bySwingTime;
  for (auto& [time, sample] : analysis.strength) bySwingTime.emplace_back(time, sample.steps);

  // A single certain start, the amounts given in the options.
  StartStates start = {{options.power, options.money, 1.0}};
  for (int i = 1; i <= last; ++i) {
    // Scene 0 has no model, so that of scene i sits at index i - 1.
    const LevelModel& level = models[static_cast<std::size_t>(i - 1)];
    const StrengthSteps& strength = StrengthFor(analysis.strength, MoveTimeOf(level));
    SceneAnalysis a = AnalyseModel(level, start, strength, bySwingTime);
    a.buildIndex = i;
    a.file = library.SceneFiles()[static_cast<std::size_t>(i)];
    if (options.fullRuns > 0 && (options.scene < 0 || options.scene == i)) {
      // AnalyseModel returns results and not its chain, so the chain that guides the best pick is
      // built again here. It points at a.level, so a must not be moved until the games are done.
      ChainInput in;
      in.level = &a.level;
      in.start = start;
      in.strength = strength;
      in.strengthBySwingTime = bySwingTime;
      Chain best(in);
      PlaySettings play;
      play.folder = library.Folder();
      play.buildIndex = i;
      play.skill = options.skill;
      play.start = start;
      play.runs = options.fullRuns;
      play.jobs = options.jobs;
      // Each scene gets a seed of its own: 7 in the options becomes 10 for scene 3. Both picks of
      // a scene use the same one.
      play.seed = options.seed + static_cast<std::uint64_t>(i);
      play.pick = Pick::Best;
      play.best = &best;
      a.playedBest = Summarise(PlayLevel(play));
      play.pick = Pick::Random;
      // Only the best pick consults the chain.
      play.best = nullptr;
      a.playedRandom = Summarise(PlayLevel(play));
    }
    // The next level starts with what a winner of this one has at the goal, plus the reward.
    if (a.best.win > 0) {
      // The reward is the same for every winner, so it can be added after condensing: a mean of 12
      // coins and a reward of 50 start the next level with 62.
      start = Condense(a.best.atWin);
      for (StartState& s : start) s.money += level.reward;
    }
    // Moved last, as the lines above still read a.best and a.level.
    if (options.scene < 0 || options.scene == i) analysis.scenes.push_back(std::move(a));
  }
  // What winners carry beyond the last analysed scene, its reward included.
  analysis.nextStart = start;
  analysis.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return analysis;
}

namespace {

std::string Fixed(double v, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// The tile that loses the level most often, as "t08 bandit 0.031".
std::string WorstTile(const SceneAnalysis& a) {
  // The strict comparison keeps the tile nearest the start when several lose equally often. If no
  // tile loses, the cell shows a dash.
  int worst = -1;
  for (std::size_t t = 0; t < a.best.loseAt.size(); ++t)
    if (a.best.loseAt[t] > 0 && (worst < 0 || a.best.loseAt[t] > a.best.loseAt[worst]))
      worst = static_cast<int>(t);
  if (worst < 0) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "t%02d %s %.3f", worst,
                a.level.track[static_cast<std::size_t>(worst)].kind.c_str(),
                a.best.loseAt[static_cast<std::size_t>(worst)]);
  return text;
}

}  // namespace

std::string FormatTable(const Analysis& analysis) {
  std::string out;
  for (auto& [time, sample] : analysis.strength) {
    out += "meter (half-swing " + Fixed(time, 2) + " s, " + std::to_string(sample.runs) +
           " measured taps): strength 0.2..1.0 =";
    for (double p : sample.steps) out += " " + Fixed(p, 3);
    out += "\n";
  }
  char line[512];
  std::snprintf(line, sizeof line, "%-5s %-14s %5s %9s %8s %8s %6s %7s %-22s %s\n", "scene", "file",
                "tiles", "start p/m", "win best", "win rand", "turns", "time s", "most lost on",
                "offers met (win without buying)");
  out += line;
  for (const SceneAnalysis& a : analysis.scenes) {
    std::string offers;
    for (auto& [kind, win] : a.declined) {
      // Looked up with find because the map is const here; a kind without an entry counts as 0
      // visits. An entry reads like "shop 0.85 (0.412)": visits, then the win chance when that
      // kind is declined.
      if (!offers.empty()) offers += ", ";
      const auto visits = a.best.visits.find(kind);
      offers += kind + " " + Fixed(visits != a.best.visits.end() ? visits->second : 0.0, 2) + " (" +
                Fixed(win, 3) + ")";
    }
    std::string start = Fixed(a.startPower, 0) + "/" + Fixed(a.startMoney, 0);
    std::snprintf(
        line, sizeof line, "%-5d %-14s %5zu %9s %8s %8s %6s %7s %-22s %s%s%s\n", a.buildIndex,
        a.file.c_str(), a.level.track.size(), start.c_str(), Fixed(a.best.win, 3).c_str(),
        Fixed(a.random.win, 3).c_str(), Fixed(a.best.turns, 1).c_str(),
        Fixed(a.best.seconds, 0).c_str(), WorstTile(a).c_str(),
        offers.empty() ? "-" : offers.c_str(), a.exact ? "" : "  [fights: measured meter]",
        a.level.tutorial ? (a.tutorialSafe ? "  [tutorial ok]" : "  [TUTORIAL TILE ENDS]") : "");
    out += line;
    if (a.playedBest.runs > 0) {
      // A model chance of 0.62 agrees with 0.60 +- 0.03. As the interval covers about 95%, some
      // lines will say DIFFERS by chance alone, even when the model is right.
      auto agree = [](double model, const PlayedFigures& p) {
        return std::fabs(model - p.win) <= p.winHalfWidth ? "agrees" : "DIFFERS";
      };
      std::snprintf(line, sizeof line,
                    "      played %d full games each: best %.3f +- %.3f (%s), random %.3f +- %.3f "
                    "(%s), turns %.1f, time %.0f s\n",
                    a.playedBest.runs, a.playedBest.win, a.playedBest.winHalfWidth,
                    agree(a.best.win, a.playedBest), a.playedRandom.win,
                    a.playedRandom.winHalfWidth, agree(a.random.win, a.playedRandom),
                    a.playedBest.turns, a.playedBest.seconds);
      out += line;
    }
  }
  out += "analysed " + std::to_string(analysis.scenes.size()) + " scenes in " +
         Fixed(analysis.seconds, 2) + " s\n";
  return out;
}

// Holds the same analysis as the table, but with unrounded numbers and the figures of both picks
// side by side.
std::string FormatJson(const Analysis& analysis) {
  using nlohmann::json;
  json doc;
  doc["seconds"] = analysis.seconds;
  for (auto& [time, sample] : analysis.strength)
    doc["meter"].push_back({{"moveTime", time}, {"runs", sample.runs}, {"strength", sample.steps}});
  auto chain = [](const ChainResult& r, const LevelModel& level) {
    // The index in the key keeps tiles of one kind apart, and the leading zero makes nlohmann's
    // sorted keys follow the track: "t08" comes before "t10". Tiles that never lose are left out.
    json lost = json::object();
    for (std::size_t t = 0; t < r.loseAt.size(); ++t)
      if (r.loseAt[t] > 0)
        lost["t" + std::string(t < 10 ? "0" : "") + std::to_string(t) + " " + level.track[t].kind] =
            r.loseAt[t];
    json visits = json::object();
    for (const auto& [kind, count] : r.visits)
      if (count > 0) visits[kind] = count;
    return json{{"win", r.win},
                {"turns", r.turns},
                {"steps", r.steps},
                {"seconds", r.seconds},
                {"moneyAtWin", r.moneyAtWin},
                {"powerAtWin", r.powerAtWin},
                {"lostOn", lost},
                {"visits", visits}};
  };
  auto played = [](const PlayedFigures& p) {
    return json{{"runs", p.runs},
                {"win", p.win},
                {"winHalfWidth", p.winHalfWidth},
                {"turns", p.turns},
                {"seconds", p.seconds},
                {"powerAtWin", p.powerAtWin},
                {"powerHalfWidth", p.powerHalfWidth},
                {"moneyAtWin", p.moneyAtWin},
                {"moneyHalfWidth", p.moneyHalfWidth}};
  };
  // Made an array up front so that it is there even without scenes; "meter" in contrast appears
  // only when a fight was measured.
  doc["scenes"] = json::array();
  for (const SceneAnalysis& a : analysis.scenes) {
    json s{{"buildIndex", a.buildIndex},
           {"file", a.file},
           {"tiles", a.level.track.size()},
           {"reward", a.level.reward},
           {"startPower", a.startPower},
           {"startMoney", a.startMoney},
           {"exact", a.exact},
           {"best", chain(a.best, a.level)},
           {"random", chain(a.random, a.level)}};
    json declined = json::object();
    for (auto& [kind, win] : a.declined) declined[kind] = win;
    s["winWithoutBuying"] = declined;
    if (a.level.tutorial) s["tutorialSafe"] = a.tutorialSafe;
    if (a.playedBest.runs > 0)
      s["played"] = {{"best", played(a.playedBest)}, {"random", played(a.playedRandom)}};
    doc["scenes"].push_back(s);
  }
  return doc.dump(2) + "\n";
}

std::string DrawSvg(const Analysis& analysis) {
  const double width = 760, height = 360, left = 60, right = 60, top = 40, bottom = 50;
  // The plot area inside the margins is 640 by 270.
  const double plotW = width - left - right, plotH = height - top - bottom;
  const std::size_t n = analysis.scenes.size();
  double maxTurns = 1;
  for (auto& a : analysis.scenes) maxTurns = std::max(maxTurns, a.best.turns);
  // Rounding up to a multiple of 5 makes the turn labels whole numbers: 12.3 becomes 15, labelled
  // 0, 3, 6, 9, 12 and 15. Starting from 1 keeps the scale above zero, as yTurns divides by it.
  maxTurns = std::ceil(maxTurns / 5) * 5;
  // Spreads the scenes over the full width: three of them stand at 60, 380 and 700. A single one
  // goes to the middle, where n - 1 would divide by zero.
  auto x = [&](std::size_t i) { return left + (n > 1 ? plotW * i / (n - 1) : plotW / 2); };
  // SVG counts y downwards, so a chance of 1 lies at the top (40), 0.5 at 175 and 0 at the bottom
  // (310).
  auto yWin = [&](double w) { return top + plotH * (1 - w); };
  auto yTurns = [&](double t) { return top + plotH * (1 - t / maxTurns); };
  std::string svg;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                "font-family=\"sans-serif\" font-size=\"12\">\n",
                width, height);
  svg += buf;
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg +=
      "<text x=\"60\" y=\"22\" font-size=\"15\">Difficulty curve: chance to win and expected "
      "turns per level</text>\n";
  // Each grid line carries two labels, the win chance on the left and the turns on the right,
  // since both scales span the same height.
  for (int g = 0; g <= 10; g += 2) {
    const double y = yWin(g / 10.0);
    std::snprintf(buf, sizeof buf,
                  "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>"
                  "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%.1f</text>"
                  "<text x=\"%.1f\" y=\"%.1f\">%.0f</text>\n",
                  left, y, left + plotW, y, left - 6, y + 4, g / 10.0, left + plotW + 6, y + 4,
                  maxTurns * g / 10.0);
    svg += buf;
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%d</text>\n",
                  x(i), top + plotH + 18, analysis.scenes[i].buildIndex);
    svg += buf;
  }
  // value returns a y already in drawing units, so curves on either scale can share this code. buf
  // is reused for each piece and has to be appended before the next one is written.
  auto polyline = [&](auto value, const char* colour, const char* dash) {
    std::string points;
    for (std::size_t i = 0; i < n; ++i) {
      std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x(i), value(analysis.scenes[i]));
      points += buf;
    }
    svg += "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
           "\" stroke-width=\"2\" stroke-dasharray=\"" + dash + "\" points=\"" + points + "\"/>\n";
    // A polyline with one point draws nothing, so these dots are all that shows when there is a
    // single scene.
    for (std::size_t i = 0; i < n; ++i) {
      std::snprintf(buf, sizeof buf, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"%s\"/>\n",
                    x(i), value(analysis.scenes[i]), colour);
      svg += buf;
    }
  };
  polyline([&](const SceneAnalysis& a) { return yWin(a.best.win); }, "#1f6fd1", "none");
  polyline([&](const SceneAnalysis& a) { return yWin(a.random.win); }, "#e08a1e", "6 4");
  polyline([&](const SceneAnalysis& a) { return yTurns(a.best.turns); }, "#6a6a6a", "2 3");
  std::snprintf(buf, sizeof buf,
                "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">level (scene in build "
                "order)</text>\n",
                left + plotW / 2, height - 10);
  svg += buf;
  // The y of 200 here and the legend's coordinates below are written out, so they do not follow a
  // change of width or height.
  svg += "<text x=\"14\" y=\"200\" transform=\"rotate(-90 14 200)\">chance to win</text>\n";
  std::snprintf(buf, sizeof buf,
                "<text x=\"%.1f\" y=\"200\" transform=\"rotate(90 %.1f 200)\">expected "
                "turns</text>\n",
                width - 14, width - 14);
  svg += buf;
  // Repeats the colours and dashes of the three polyline calls; a change there has to be made here
  // too.
  svg +=
      "<g font-size=\"11\"><line x1=\"330\" y1=\"32\" x2=\"350\" y2=\"32\" stroke=\"#1f6fd1\" "
      "stroke-width=\"2\"/><text x=\"354\" y=\"36\">better die</text>"
      "<line x1=\"430\" y1=\"32\" x2=\"450\" y2=\"32\" stroke=\"#e08a1e\" stroke-width=\"2\" "
      "stroke-dasharray=\"6 4\"/><text x=\"454\" y=\"36\">random die</text>"
      "<line x1=\"540\" y1=\"32\" x2=\"560\" y2=\"32\" stroke=\"#6a6a6a\" stroke-width=\"2\" "
      "stroke-dasharray=\"2 3\"/><text x=\"564\" y=\"36\">turns (better die)</text></g>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace dt
