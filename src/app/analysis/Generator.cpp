#include "app/analysis/Generator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "app/GameTypes.h"
#include "app/analysis/Analysis.h"
#include "app/analysis/Chain.h"
#include "app/analysis/Measure.h"
#include "board/CharacterView.h"
#include "board/Landing.h"
#include "board/TileBase.h"
#include "board/TileTuning.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

constexpr int kAttempts = 24;
// Sixteen halvings narrow x from a width of 1 to 1/65536.
constexpr int kBisections = 16;
constexpr double kTolerance = 0.05;

// A kind the generator can place: its prefab's tile, as a level file that names the prefab
// makes it.
struct Kind {
  std::string name;    // "bandit"
  std::string prefab;  // "prefabs/tiles/bandit_tile.json"
  const TileBase* sample = nullptr;
  bool hazard = false;  // landing on it loses whatever the player has
};

// The tile prefabs of the level folder, each built once: the kinds a track is made of.
class KindLibrary {
 public:
  KindLibrary(LevelLibrary& library, const CharacterView* looks) {
    const fs::path folder = fs::path(library.Folder()) / "prefabs" / "tiles";
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
      if (entry.path().extension() == ".json") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      auto scene = std::make_unique<Scene>();
      const std::string prefab = "prefabs/tiles/" + file;
      library.BuildFile(prefab, *scene);
      const TileBase* tile = scene->FindObjectOfType<TileBase>(true);
      if (!tile) continue;
      Kind kind{KindName(tile->TypeName()), prefab, tile, false};
      kind.hazard = landing::AlwaysLoses(*tile, looks);
      kinds_.push_back(kind);
      scenes_.push_back(std::move(scene));
    }
  }
  // The kind of that name; throws when the folder has no prefab of it.
  const Kind& Find(const std::string& name) const {
    for (const Kind& k : kinds_)
      if (k.name == name) return k;
    throw std::runtime_error("the level folder has no tile prefab of the kind '" + name + "' (" +
                             KindPrefab(name) + ")");
  }
  // The goal that ends every track.
  const Kind& Goal() const {
    for (const Kind& k : kinds_)
      if (k.sample->IsGoal()) return k;
    throw std::runtime_error("the level folder has no tile prefab of a goal");
  }
  // Every kind a track's middle may hold: all but the plain tile and the goal.
  std::vector<std::string> Placeable() const {
    std::vector<std::string> names;
    for (const Kind& k : kinds_)
      if (k.name != "tile" && !k.sample->IsGoal()) names.push_back(k.name);
    return names;
  }

 private:
  std::vector<Kind> kinds_;
  std::vector<std::unique_ptr<Scene>> scenes_;
};

// The seeded skeleton of a track: per middle slot a draw that decides whether it becomes a
// hazard (the lower, the sooner), and the kind it is otherwise (null: a plain tile).
struct Skeleton {
  std::vector<double> hazardDraw;
  std::vector<const Kind*> kind;  // the non-hazard kind of each slot
  std::vector<const Kind*> hazard;
};

Skeleton MakeSkeleton(const std::vector<const Kind*>& kinds, int length, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<const Kind*> calm, hazards;
  for (const Kind* k : kinds) (k->hazard ? hazards : calm).push_back(k);
  const int slots = std::max(length - 2, 1);
  Skeleton s;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < slots; ++i) {
    s.hazardDraw.push_back(hazards.empty() ? 2.0 : unit(random));
    s.hazard.push_back(hazards.empty() ? nullptr : hazards[random() % hazards.size()]);
    // Rewards and plain tiles come more often than offers and fights.
    const Kind* k = nullptr;
    const double u = unit(random);
    if (!calm.empty() && u > 0.18) k = calm[random() % calm.size()];
    s.kind.push_back(k);
  }
  // Every kind asked for shows at least once: a missing one takes a slot of its own that no
  // other kind asked for holds, and a slot kept for a calm kind never turns into a hazard.
  std::vector<bool> kept(s.kind.size(), false);
  auto freeSlot = [&]() -> std::size_t {
    for (int tries = 0; tries < 64; ++tries) {
      const std::size_t at = random() % s.kind.size();
      if (!kept[at]) return at;
    }
    return random() % s.kind.size();
  };
  for (const Kind* k : calm) {
    auto at = std::find(s.kind.begin(), s.kind.end(), k);
    const std::size_t slot =
        at != s.kind.end() ? static_cast<std::size_t>(at - s.kind.begin()) : freeSlot();
    s.kind[slot] = k;
    s.hazardDraw[slot] = 2.0;
    kept[slot] = true;
  }
  for (const Kind* h : hazards) {
    const std::size_t at = freeSlot();
    s.hazard[at] = h;
    s.hazardDraw[at] = -1.0;  // a hazard at any difficulty
    kept[at] = true;
  }
  return s;
}

// A track the generator made: the model the chain counts, and per tile its kind and the
// numbers its kind set for the level file.
struct Candidate {
  LevelModel level;
  std::vector<const Kind*> kinds;
  std::vector<TileTuning> tunings;
};

// The track at difficulty x (0 easy, 1 hard), each kind setting its own numbers from what a
// player has by then: on average (for its draws and prices) and at most (its bounds).
Candidate Build(const Skeleton& s, const GeneratorOptions& o, const KindLibrary& kinds,
                const CharacterView* looks, const StrengthSteps& strength, double x) {
  Candidate c;
  c.level.reward = o.reward;
  c.level.tutorial = o.tutorial;
  c.level.looks = looks;
  auto owned = std::make_shared<std::vector<std::unique_ptr<Component>>>();
  c.level.owner = owned;
  TypeRegistry& registry = AllTypes();
  double power = o.power, money = o.money;
  long long mostPower = o.power, mostMoney = o.money;
  auto place = [&](const Kind& kind, TileTuning tuning) -> const TileBase& {
    std::unique_ptr<Component> copy = registry.CreateLike(*kind.sample);
    registry.CopyFields(*kind.sample, *copy, {});
    TileBase& tile = dynamic_cast<TileBase&>(*copy);
    tile.Tune(tuning);
    owned->push_back(std::move(copy));
    c.level.track.push_back(DescribeTile(tile, looks));
    c.kinds.push_back(&kind);
    c.tunings.push_back(std::move(tuning));
    return tile;
  };
  auto tuningHere = [&] {
    TileTuning t;
    t.hardness = x;
    t.power = power;
    t.money = money;
    t.mostPower = mostPower;
    t.mostMoney = mostMoney;
    return t;
  };
  const Kind& plain = kinds.Find("tile");
  place(plain, {});
  const double hazardShare = 0.02 + 0.5 * x;
  int run = 0;  // hazards in a row
  for (std::size_t i = 0; i < s.kind.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    const bool tutorialTile = o.tutorial && (index == 2 || index == 5);
    const Kind* kind = nullptr;
    if (!tutorialTile && (s.hazardDraw[i] < 0 || (run < 2 && s.hazardDraw[i] < hazardShare))) {
      kind = s.hazard[i];
      ++run;
    } else {
      run = 0;
      kind = s.kind[i];
    }
    const TileBase* tile = &place(kind ? *kind : plain, tuningHere());
    // The tutorial walks onto this tile, which must not end the level.
    if (tutorialTile && landing::MayEndTheLevel(*tile, looks, mostPower, mostMoney)) {
      c.level.track.pop_back();
      c.kinds.pop_back();
      c.tunings.pop_back();
      tile = &place(plain, {});
    }
    // What a player who goes on has after it, on average and at most.
    Landing landing;
    landing::Describe(*tile,
                      {static_cast<int>(std::lround(power)), static_cast<int>(std::lround(money)),
                       false, strength, looks},
                      &landing);
    double goesOn = 0, powerAfter = 0, moneyAfter = 0;
    for (const Landing::Outcome& outcome : landing.Outcomes())
      if (outcome.end == Landing::End::Continue) {
        goesOn += outcome.chance;
        powerAfter += outcome.chance * outcome.power;
        moneyAfter += outcome.chance * outcome.money;
      }
    if (goesOn > 0) {
      power += powerAfter / goesOn - std::lround(power);
      money += moneyAfter / goesOn - std::lround(money);
    }
    landing::Reach(*tile, looks, &mostPower, &mostMoney);
  }
  place(kinds.Goal(), {});
  return c;
}

nlohmann::ordered_json FieldsOf(const TileTuning& tuning) {
  nlohmann::ordered_json f = nlohmann::ordered_json::object();
  for (const auto& [field, value] : tuning.numbers) f[field] = value;
  for (const std::string& field : tuning.meters) f[field] = "frame/meter";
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

std::string WriteLevel(const Candidate& c, const GeneratorOptions& o) {
  using Json = nlohmann::ordered_json;
  std::vector<Json> objects;
  objects.push_back({{"id", "frame"}, {"prefab", "prefabs/level_frame.json"}});
  objects.push_back({{"id", "world"}, {"prefab", "prefabs/worlds/" + o.theme + ".json"}});
  for (std::size_t i = 0; i < c.kinds.size(); ++i) {
    const Kind& kind = *c.kinds[i];
    const TilePose pose = TrackLayout(static_cast<int>(i));
    char id[32];
    std::snprintf(id, sizeof id, "t%02zu", i);
    Json entry = {{"id", id},
                  {"prefab", kind.prefab},
                  {"parent", "frame/board"},
                  {"position", {pose.x, pose.y, pose.z}},
                  {"rotation", {0, pose.yaw, 0}}};
    Json fields = FieldsOf(c.tunings[i]);
    if (!fields.empty()) entry["fields"] = {{kind.sample->TypeName(), fields}};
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
    service["_tutorialScenario"] = "tutorial";
  }
  objects.push_back({{"id", "game"},
                     {"name", "GameService"},
                     {"components", {{{"type", "GameService"}, {"fields", service}}}}});
  std::string comment = "Level " + std::to_string(o.number) +
                        ". Written by dicetrail generate --win " + Number(o.win) + " --length " +
                        std::to_string(o.length) + " --seed " + std::to_string(o.seed) + ".";
  std::string text =
      "{\n  \"comment\": " + nlohmann::json(comment).dump() + ",\n  \"objects\": [\n";
  for (std::size_t i = 0; i < objects.size(); ++i)
    text += "    " + Line(objects[i]) + (i + 1 < objects.size() ? ",\n" : "\n");
  text += "  ]\n}\n";
  return text;
}

}  // namespace

TilePose TrackLayout(int index) {
  return {0.0f, 0.0f, static_cast<float>(index), 0.0f};
}

namespace {

// Why the generator cannot place the kind of this name, or "" when it can.
std::string WhyNotPlaced(const std::string& name) {
  const TypeInfo* type = AllTypes().Find(KindType(name));
  std::unique_ptr<Component> sample = type && type->base == "Tile" && name == KindName(type->name)
                                          ? AllTypes().Create(type->name)
                                          : nullptr;
  const TileBase* tile = dynamic_cast<const TileBase*>(sample.get());
  if (!tile || tile->IsGoal()) return "'" + name + "' is not a tile kind the generator places";
  Landing landing;
  if (!landing::Describe(*tile, {}, &landing))
    return "'" + name + "' (" + type->name +
           ") does not say what landing on it does (Tile::Model), so the generator cannot "
           "model it";
  return "";
}

}  // namespace

std::vector<std::string> PlacedKinds() {
  std::vector<std::string> kinds;
  for (const std::string& type : AllTypes().NamesBasedOn("Tile"))
    if (WhyNotPlaced(KindName(type)).empty()) kinds.push_back(KindName(type));
  return kinds;
}

bool ParseKinds(const std::string& text, std::vector<std::string>* kinds, std::string* error) {
  kinds->clear();
  std::stringstream in(text);
  for (std::string name; std::getline(in, name, ',');) {
    if (name.empty()) continue;
    *error = WhyNotPlaced(name);
    if (!error->empty()) return false;
    kinds->push_back(name);
  }
  return true;
}

GeneratedLevel GenerateLevel(const GeneratorOptions& o) {
  Log::SetStdout(false);
  LevelLibrary library(o.folder, AllTypes());
  // The looks the shops sell come from the character prefab the frame uses.
  Scene character;
  library.BuildFile("prefabs/character.json", character);
  const CharacterView* looks = character.FindObjectOfType<CharacterView>(true);
  const KindLibrary kinds(library, looks);
  Log::SetStdout(true);
  std::vector<const Kind*> asked;
  for (const std::string& name : o.kinds.empty() ? kinds.Placeable() : o.kinds) {
    const Kind& kind = kinds.Find(name);
    DescribeTile(*kind.sample, looks);  // refuses a kind that does not describe itself
    asked.push_back(&kind);
  }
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
    start = AnalyseBuild(library, before).nextStart;
  }
  double meanPower = 0, meanMoney = 0;
  for (const StartState& s : start) {
    meanPower += s.chance * s.power;
    meanMoney += s.chance * s.money;
  }
  GeneratorOptions shaped = o;  // the layout's numbers follow the mean start
  shaped.power = static_cast<int>(std::lround(meanPower));
  shaped.money = static_cast<int>(std::lround(meanMoney));

  GeneratedLevel best;
  double bestMiss = 2;
  for (int attempt = 0; attempt < kAttempts && bestMiss > kTolerance * 0.5; ++attempt) {
    const Skeleton skeleton =
        MakeSkeleton(asked, o.length, o.seed * 101u + static_cast<std::uint64_t>(attempt));
    auto winAt = [&](double x) {
      const Candidate c = Build(skeleton, shaped, kinds, looks, strength, x);
      ChainInput in;
      in.level = &c.level;
      in.start = start;
      in.strength = strength;
      return Chain(in).Result().win;
    };
    // The chance falls as the knob rises (more hazards, stronger enemies, dearer offers).
    double lo = 0, hi = 1, x = 0;
    if (winAt(0) > o.win) {
      for (int i = 0; i < kBisections; ++i) {
        const double mid = (lo + hi) / 2;
        (winAt(mid) > o.win ? lo : hi) = mid;
      }
      x = std::fabs(winAt(lo) - o.win) < std::fabs(winAt(hi) - o.win) ? lo : hi;
    }
    const Candidate c = Build(skeleton, shaped, kinds, looks, strength, x);
    const SceneAnalysis a = AnalyseModel(c.level, start, strength);
    const double miss = std::fabs(a.best.win - o.win);
    if (miss < bestMiss) {
      bestMiss = miss;
      best.win = a.best.win;
      best.randomWin = a.random.win;
      best.tiles = a.level.track.size();
      best.text = WriteLevel(c, o);
    }
  }
  best.withinTarget = bestMiss <= kTolerance;
  return best;
}

}  // namespace dt
