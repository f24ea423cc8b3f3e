/*
 * Searches for a track whose computed chance to win lies near a target and turns it into the text
 * of a level file. GenerateLevel first settles what its attempts share: the shop looks, the
 * strength steps and the spread of starting power and money. Each attempt draws a skeleton from
 * its own seed, then a bisection over one difficulty x rebuilds the level from that skeleton and
 * runs the chain on it. The skeleton stays fixed during a bisection, or the chances at two values
 * of x could not be compared. The text of the closest level so far is kept.
 */
#include "app/analysis/Generator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "app/GameTypes.h"
#include "app/analysis/Analysis.h"
#include "app/analysis/Chain.h"
#include "app/analysis/Measure.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace dt {
namespace {

constexpr int kAttempts = 24;
// Sixteen halvings narrow x from a width of 1 to 1/65536.
constexpr int kBisections = 16;
constexpr double kTolerance = 0.05;

const char* PrefabOf(TileKind kind) {
  switch (kind) {
    case TileKind::Plain:
      return "prefabs/tiles/tile.json";
    case TileKind::Money:
      return "prefabs/tiles/money_tile.json";
    case TileKind::PowerUp:
      return "prefabs/tiles/power_up_tile.json";
    case TileKind::Bank:
      return "prefabs/tiles/bank_tile.json";
    case TileKind::Gym:
      return "prefabs/tiles/gym_tile.json";
    case TileKind::Barbershop:
      return "prefabs/tiles/barbershop_tile.json";
    case TileKind::Boutique:
      return "prefabs/tiles/boutique_tile.json";
    case TileKind::Spinner:
      return "prefabs/tiles/spinner_tile.json";
    case TileKind::TrainWin:
      return "prefabs/tiles/train_win_tile.json";
    case TileKind::Bandit:
      return "prefabs/tiles/bandit_tile.json";
    case TileKind::Dog:
      return "prefabs/tiles/dog_tile.json";
    case TileKind::Policemen:
      return "prefabs/tiles/policemen_tile.json";
    case TileKind::TrainKiller:
      return "prefabs/tiles/train_killer_tile.json";
    case TileKind::TreeKiller:
      return "prefabs/tiles/tree_killer_tile.json";
    case TileKind::Win:
      return "prefabs/tiles/win_tile.json";
  }
  // Reached only by a value outside the enum: the switch names all the kinds and has no default,
  // so a compiler can warn when a new kind lacks a prefab.
  return "prefabs/tiles/tile.json";
}

// Gives the component that the numbers from FieldsOf belong to. Each kind with fields there needs
// a name here, because WriteLevel uses the result as a JSON key; the null result is for kinds
// whose field object is empty.
const char* TypeOf(TileKind kind) {
  switch (kind) {
    case TileKind::Money:
      return "MoneyTile";
    case TileKind::PowerUp:
      return "PowerUpTile";
    case TileKind::Bank:
      return "BankTile";
    case TileKind::Gym:
      return "GymTile";
    case TileKind::Spinner:
      return "SpinnerTile";
    case TileKind::TrainWin:
      return "TrainWinTile";
    case TileKind::Bandit:
      return "BanditTile";
    case TileKind::Dog:
      return "DogTile";
    case TileKind::Policemen:
      return "PolicemenTile";
    default:
      return nullptr;
  }
}

bool IsHazard(TileKind k) {
  return k == TileKind::TrainKiller || k == TileKind::TreeKiller;
}

// The seeded skeleton of a track: per middle slot a draw that decides whether it becomes a
// hazard (the lower, the sooner), and the kind it is otherwise.
struct Skeleton {
  // Compared with the hazard share in Build, which runs from 0.02 to 0.52: -1 makes a hazard
  // whatever the share, 2 can never fall below it, and a draw from 0 to 1 depends on x.
  std::vector<double> hazardDraw;
  std::vector<TileKind> kind;  // the non-hazard kind of each slot
  // Chosen even for slots that stay calm, so that a change of x needs no new random draw.
  std::vector<TileKind> hazard;
};

// The order of the draws is part of the result: one more or one fewer call to the generator
// changes every later slot for the same seed.
Skeleton MakeSkeleton(const GeneratorOptions& o, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<TileKind> calm, hazards;
  std::vector<TileKind> kinds = o.kinds;
  // An empty list means every kind between the first and the last of the enum, which relies on
  // Plain standing first and Win last.
  if (kinds.empty())
    for (int k = 1; k < kTileKinds - 1; ++k) kinds.push_back(static_cast<TileKind>(k));
  for (TileKind k : kinds) (IsHazard(k) ? hazards : calm).push_back(k);
  // The first and last tiles are added by Build, so length 20 leaves 18 slots. Lengths of 2 and
  // below still get one slot and give a track of three tiles.
  const int slots = std::max(o.length - 2, 1);
  Skeleton s;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < slots; ++i) {
    s.hazardDraw.push_back(hazards.empty() ? 2.0 : unit(random));
    s.hazard.push_back(hazards.empty() ? TileKind::Plain : hazards[random() % hazards.size()]);
    // Rewards and plain tiles come more often than offers and fights.
    TileKind k = TileKind::Plain;
    const double u = unit(random);
    // A slot stays plain for about 18 draws in 100; otherwise the calm kinds share it evenly. A
    // kind listed twice counts twice: money,money,dog gives money two chances in three.
    if (!calm.empty() && u > 0.18) k = calm[random() % calm.size()];
    s.kind.push_back(k);
  }
  // Every kind asked for shows at least once: a missing one takes a slot of its own that no
  // other kind asked for holds, and a slot kept for a calm kind never turns into a hazard.
  std::vector<bool> kept(s.kind.size(), false);
  // Gives up after 64 kept slots in a row and returns any slot, so the search ends even when there
  // are more kinds than slots.
  auto freeSlot = [&]() -> std::size_t {
    for (int tries = 0; tries < 64; ++tries) {
      const std::size_t at = random() % s.kind.size();
      if (!kept[at]) return at;
    }
    return random() % s.kind.size();
  };
  for (TileKind k : calm) {
    auto at = std::find(s.kind.begin(), s.kind.end(), k);
    const std::size_t slot =
        at != s.kind.end() ? static_cast<std::size_t>(at - s.kind.begin()) : freeSlot();
    s.kind[slot] = k;
    s.hazardDraw[slot] = 2.0;
    kept[slot] = true;
  }
  for (TileKind h : hazards) {
    const std::size_t at = freeSlot();
    s.hazard[at] = h;
    s.hazardDraw[at] = -1.0;  // a hazard at any difficulty
    kept[at] = true;
  }
  return s;
}

// Average gain of one landing, which Build uses to estimate what a player holds further along. The
// upper bound of a draw is exclusive, so low 1 and high 6 average (1 + 5) / 2 = 3. On the wheel
// each number weighs a quarter: 3 and 4 power count as 1.75. Gym, ticket and fight results are
// left out of the estimate.
double MeanGain(const TileModel& t, bool power) {
  switch (t.kind) {
    case TileKind::Money:
    case TileKind::Bank:
      return power ? 0 : (t.low + std::max(t.high - 1, t.low)) / 2.0;
    case TileKind::PowerUp:
      return power ? (t.low + std::max(t.high - 1, t.low)) / 2.0 : 0;
    case TileKind::Spinner:
      return power ? (t.low + t.high) / 4.0 : (t.extra + t.extra2) / 4.0;
    default:
      return 0;
  }
}

// The track at difficulty x (0 easy, 1 hard).
LevelModel Build(const Skeleton& s, const GeneratorOptions& o, const LevelModel& looks, double x) {
  // Starting from a copy carries the hair and body lists into the level; the track is then built
  // anew.
  LevelModel level = looks;
  level.reward = o.reward;
  level.tutorial = o.tutorial;
  level.track.clear();
  level.track.push_back({TileKind::Plain});
  const double hazardShare = 0.02 + 0.5 * x;
  // Running estimates used only to scale the tile numbers; the win chance itself comes from the
  // chain. The two maxima add up the best draw of each reward and wheel passed so far.
  double power = o.power, money = o.money, maxPower = o.power, maxMoney = o.money;
  int run = 0;  // hazards in a row
  for (std::size_t i = 0; i < s.kind.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    const bool tutorialTile = o.tutorial && (index == 2 || index == 5);
    TileModel t;
    // Drawn hazards stop after two in a row, while a slot with a negative draw ignores that limit
    // but still adds to the run. In a tutorial, track positions 2 and 5 never become hazards, and
    // a fight or train ticket there is replaced by money.
    if (!tutorialTile && (s.hazardDraw[i] < 0 || (run < 2 && s.hazardDraw[i] < hazardShare))) {
      t.kind = s.hazard[i];
      ++run;
    } else {
      run = 0;
      t.kind = s.kind[i];
      if (tutorialTile && (IsFight(t.kind) || t.kind == TileKind::TrainWin))
        t.kind = TileKind::Money;
    }
    switch (t.kind) {
      case TileKind::Money:
        // The range moves up with the estimated money: at 3 it draws 1 to 5, at 40 it draws 3 to
        // 7.
        t.low = 1 + static_cast<int>(money / 20);
        t.high = t.low + 5;
        break;
      case TileKind::PowerUp:
        t.low = 1 + static_cast<int>(power / 25);
        t.high = t.low + 4;
        break;
      case TileKind::Bank:
        t.low = 2 + static_cast<int>(money / 15);
        t.high = t.low + 4;
        break;
      case TileKind::Gym:
        t.low = 2 + static_cast<int>(power / 20);
        // The cost grows with x but is held between 1 and the highest estimated money. For a prize
        // of 2 it is 2 at x = 0 and 4 at x = 1, before the cap.
        t.high = std::max(1, std::min(static_cast<int>(maxMoney),
                                      static_cast<int>(std::lround(t.low * (1.2 + x)))));
        break;
      case TileKind::Spinner:
        t.low = 3 + static_cast<int>(power / 25);
        t.high = t.low + 1;
        t.extra = 3 + static_cast<int>(money / 25);
        t.extra2 = std::max(1, t.extra - 2);
        break;
      case TileKind::TrainWin:
        // With 10 money estimated the ticket costs 13 at x = 0 and 25 at x = 1, unless the highest
        // estimated money is lower.
        t.low = std::max(1, std::min(static_cast<int>(maxMoney),
                                     static_cast<int>(std::lround(money * (0.9 + 1.2 * x) + 4))));
        break;
      case TileKind::Bandit:
      case TileKind::Dog:
      case TileKind::Policemen:
        // Strong enough to matter: a share of the power a player has here on average.
        t.low = std::max(1, std::min(static_cast<int>(maxPower),
                                     static_cast<int>(std::lround(power * (0.15 + 0.95 * x)))));
        // The penalty has no upper cap: with 10 money estimated it runs from 4 at x = 0 to 13 at x
        // = 1.
        if (t.kind == TileKind::Policemen)
          t.high = std::max(1, static_cast<int>(std::lround(money * (0.3 + 0.9 * x) + 1)));
        break;
      default:
        break;
    }
    // Added after the tile's own numbers are set, so a tile is scaled by what comes before it and
    // not by its own reward.
    power += MeanGain(t, true);
    money += MeanGain(t, false);
    maxPower += std::max(t.kind == TileKind::PowerUp ? t.high - 1 : 0,
                         t.kind == TileKind::Spinner ? std::max(t.low, t.high) : 0);
    maxMoney += std::max(t.kind == TileKind::Money || t.kind == TileKind::Bank ? t.high - 1 : 0,
                         t.kind == TileKind::Spinner ? std::max(t.extra, t.extra2) : 0);
    level.track.push_back(t);
  }
  level.track.push_back({TileKind::Win});
  return level;
}

// Mirrors ModelOf in LevelModel.cpp: both must agree on which member holds which field, or a
// written level would read back with other numbers than those analysed. Kinds without numbers give
// an empty object. The fights' moveTime is not written.
nlohmann::ordered_json FieldsOf(const TileModel& t) {
  nlohmann::ordered_json f = nlohmann::ordered_json::object();
  switch (t.kind) {
    case TileKind::Money:
    case TileKind::PowerUp:
      f = {{"_minValue", t.low}, {"_maxValue", t.high}};
      break;
    case TileKind::Bank:
      f = {{"_prizeMin", t.low}, {"_prizeMax", t.high}};
      break;
    case TileKind::Gym:
      f = {{"_prize", t.low}, {"_upgradeCost", t.high}};
      break;
    case TileKind::Spinner:
      f = {{"_maxPower", t.low},
           {"_minPower", t.high},
           {"_maxMoney", t.extra},
           {"_minMoney", t.extra2}};
      break;
    case TileKind::TrainWin:
      f = {{"_ticketCost", t.low}};
      break;
    case TileKind::Bandit:
    case TileKind::Dog:
      f = {{"_health", t.low}, {"_tapToTime", "frame/meter"}};
      break;
    case TileKind::Policemen:
      f = {{"_health", t.low}, {"_moneyPenalti", t.high}, {"_tapToTime", "frame/meter"}};
      break;
    default:
      break;
  }
  return f;
}

// One line of JSON the way the level files are written: ", " and ": " between items, whole
// numbers without a fraction.
std::string Line(const nlohmann::ordered_json& j) {
  if (j.is_object()) {
    std::string out = "{";
    bool first = true;
    for (auto& [key, value] : j.items()) {
      out += (first ? "" : ", ") + nlohmann::json(key).dump() + ": " + Line(value);
      first = false;
    }
    return out + "}";
  }
  if (j.is_array()) {
    std::string out = "[";
    for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + Line(j[i]);
    return out + "]";
  }
  // Poses are floats, so without this a tile at z = 3 would be written as 3.0 instead of 3.
  if (j.is_number_float() && j.get<double>() == std::floor(j.get<double>()))
    return std::to_string(static_cast<long long>(j.get<double>()));
  return j.dump();
}

// A stream writes 0.8 as 0.8, where std::to_string would give 0.800000.
std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string WriteLevel(const LevelModel& level, const GeneratorOptions& o) {
  using Json = nlohmann::ordered_json;
  std::vector<Json> objects;
  objects.push_back({{"id", "frame"}, {"prefab", "prefabs/level_frame.json"}});
  objects.push_back({{"id", "world"}, {"prefab", "prefabs/worlds/" + o.theme + ".json"}});
  for (std::size_t i = 0; i < level.track.size(); ++i) {
    const TileModel& t = level.track[i];
    const TilePose pose = TrackLayout(static_cast<int>(i));
    char id[32];
    // Two digits at least: t00, t01 and so on, growing to t100 on longer tracks.
    std::snprintf(id, sizeof id, "t%02zu", i);
    Json entry = {{"id", id},
                  {"prefab", PrefabOf(t.kind)},
                  {"parent", "frame/board"},
                  {"position", {pose.x, pose.y, pose.z}},
                  {"rotation", {0, pose.yaw, 0}}};
    Json fields = FieldsOf(t);
    // Left out for kinds without numbers, which also keeps the null name from TypeOf out of the
    // JSON.
    if (!fields.empty()) entry["fields"] = {{TypeOf(t.kind), fields}};
    objects.push_back(entry);
  }
  Json service = {{"_tiles", "frame/board"},   {"_character", "frame/character"},
                  {"_menuView", "frame/menu"}, {"_inGameView", "frame/hud/hud"},
                  {"_winView", "frame/win"},   {"_loseView", "frame/lose"},
                  {"_levelReward", o.reward}};
  if (o.tutorial) {
    objects.push_back({{"id", "tutorial"},
                       {"name", "Tutorial"},
                       {"components", {{{"type", "TutorialScenario"}}}}});
    // Set only for a tutorial, since ReadLevelModel recognises one by this reference being
    // present.
    service["_tutorialScenario"] = "tutorial";
  }
  // The extra pair of braces makes the components an array with one object in it; with one pair
  // fewer the JSON library would build a plain object.
  objects.push_back({{"id", "game"},
                     {"name", "GameService"},
                     {"components", {{{"type", "GameService"}, {"fields", service}}}}});
  std::string comment = "Level " + std::to_string(o.number) +
                        ". Written by dicetrail generate --win " + Number(o.win) + " --length " +
                        std::to_string(o.length) + " --seed " + std::to_string(o.seed) + ".";
  std::string text =
      "{\n  \"comment\": " + nlohmann::json(comment).dump() + ",\n  \"objects\": [\n";
  // JSON allows no comma after the last item, hence the test for the final object.
  for (std::size_t i = 0; i < objects.size(); ++i)
    text += "    " + Line(objects[i]) + (i + 1 < objects.size() ? ",\n" : "\n");
  text += "  ]\n}\n";
  return text;
}

}  // namespace

TilePose TrackLayout(int index) {
  return {0.0f, 0.0f, static_cast<float>(index), 0.0f};
}

// Empty items are skipped, so an empty text gives an empty list, which MakeSkeleton takes as every
// kind. Names must match exactly, spaces included. After a failure the list still holds the kinds
// read before the bad name.
bool ParseKinds(const std::string& text, std::vector<TileKind>* kinds, std::string* error) {
  kinds->clear();
  std::stringstream in(text);
  for (std::string name; std::getline(in, name, ',');) {
    if (name.empty()) continue;
    TileKind kind;
    // The name test must come first: kind has no value until TileKindFromName succeeds.
    if (!TileKindFromName(name, &kind) || kind == TileKind::Plain || kind == TileKind::Win) {
      *error = "'" + name + "' is not a tile kind the generator places";
      return false;
    }
    kinds->push_back(kind);
  }
  return true;
}

GeneratedLevel GenerateLevel(const GeneratorOptions& o) {
  Log::SetStdout(false);
  LevelLibrary library(o.folder, AllTypes());
  LevelModel looks;
  {
    // The looks the shops sell come from the character prefab the frame uses.
    Scene frame;
    library.BuildFile("prefabs/character.json", frame);
    ReadLooks(frame, &looks);
  }
  Log::SetStdout(true);
  AnalysisOptions defaults;
  const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const StrengthSteps strength =
      MeasureStrength(o.folder, o.skill, 1.0f, defaults.runs, jobs, defaults.seed).steps;
  StartStates start = {{o.power, o.money, 1.0}};
  if (o.startAfter > 0) {
    AnalysisOptions before;
    before.scene = o.startAfter;
    before.skill = o.skill;
    before.jobs = jobs;
    before.power = o.power;
    before.money = o.money;
    // Replaces the single starting state with a spread; the given power and money then serve as
    // the start of that earlier analysis.
    start = AnalyseBuild(library, before).nextStart;
  }
  double meanPower = 0, meanMoney = 0;
  for (const StartState& s : start) {
    meanPower += s.chance * s.power;
    meanMoney += s.chance * s.money;
  }
  // Build needs single numbers, so the spread is reduced to its rounded mean: 3 and 6 at equal
  // chance give 4.5, hence 5. The chain still gets the whole spread.
  GeneratorOptions shaped = o;  // the layout's numbers follow the mean start
  shaped.power = static_cast<int>(std::lround(meanPower));
  shaped.money = static_cast<int>(std::lround(meanMoney));

  GeneratedLevel best;
  // Larger than any gap between two chances, so the first attempt is always taken.
  double bestMiss = 2;
  // Stops early only at a miss of 0.025 or less, half the accepted tolerance; a miss of 0.04 would
  // count as within target, yet the search goes on for a closer one.
  for (int attempt = 0; attempt < kAttempts && bestMiss > kTolerance * 0.5; ++attempt) {
    const Skeleton skeleton =
        MakeSkeleton(shaped, o.seed * 101u + static_cast<std::uint64_t>(attempt));
    auto winAt = [&](double x) {
      const LevelModel level = Build(skeleton, shaped, looks, x);
      ChainInput in;
      // The chain input holds only a pointer, so the level has to live until the result has been
      // read.
      in.level = &level;
      in.start = start;
      in.strength = strength;
      return Chain(in).Result().win;
    };
    // The chance falls as the knob rises (more hazards, stronger enemies, dearer offers).
    double lo = 0, hi = 1, x = 0;
    // When even the easiest form is no easier than the target, x stays 0 and that form is what
    // this attempt offers.
    if (winAt(0) > o.win) {
      for (int i = 0; i < kBisections; ++i) {
        const double mid = (lo + hi) / 2;
        (winAt(mid) > o.win ? lo : hi) = mid;
      }
      // The chance moves in jumps, as numbers are rounded and slots flip to hazards, so the two
      // ends can differ widely however close they are. For a target of 0.8, 0.83 at lo beats 0.71
      // at hi.
      x = std::fabs(winAt(lo) - o.win) < std::fabs(winAt(hi) - o.win) ? lo : hi;
    }
    const SceneAnalysis a = AnalyseModel(Build(skeleton, shaped, looks, x), start, strength);
    const double miss = std::fabs(a.best.win - o.win);
    if (miss < bestMiss) {
      bestMiss = miss;
      best.win = a.best.win;
      best.randomWin = a.random.win;
      best.tiles = a.level.track.size();
      best.text = WriteLevel(a.level, o);
    }
  }
  best.withinTarget = bestMiss <= kTolerance;
  return best;
}

}  // namespace dt
