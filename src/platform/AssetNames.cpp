/*
 * Keeps the fixed tables of art and sound names and answers lookups against them. Meshes, icons,
 * sounds and animation states are each wrapped in a NameList, whose Holds tests a single name.
 * Animation states come from a richer table that pairs each name with a motion, and
 * FindAnimationState searches that one directly. The tables are compile-time constants, so the
 * spans handed out stay valid for the whole run.
 */
#include "platform/AssetNames.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace dt {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // The length check must come first: std::equal reads b for as many characters as a has and would
  // run past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for most negative values, which a plain char can hold, hence the
           // casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

constexpr std::string_view kMeshes[] = {
    "cube",          "sphere",        "cylinder",       "disc",
    "cone",          "capsule",       "torus",          "wedge",
    "quad",          "plane",         "ground",         "tile",
    "dice",          "dice_tray",     "coin",           "dumbbell",
    "ticket",        "gift",          "goal_flag",      "wheel",
    "barber_pole",   "arrow",         "trophy",         "tree",
    "branch",        "bush",          "rock",           "cloud",
    "train",         "rails",         "bank",           "gym",
    "boutique",      "barbershop",    "station",        "railway",
    "crossing_sign", "round_tree",    "pine",           "shrub",
    "flowers",       "cactus",        "palm",           "snowman",
    "parasol",       "lamp",          "cottage",        "cottage_blue",
    "hill",          "person_body_0", "person_torso_0", "person_leg_0",
    "person_arm_0",  "person_body_1", "person_torso_1", "person_leg_1",
    "person_arm_1",  "person_body_2", "person_torso_2", "person_leg_2",
    "person_arm_2",  "person_body_3", "person_torso_3", "person_leg_3",
    "person_arm_3",  "hair_0",        "hair_1",         "hair_2",
    "hair_3",        "bandit",        "police",         "dog",
    "tree_snow",     "branch_snow",   "tree_tropical",  "branch_tropical",
    "tree_autumn",   "branch_autumn"};

constexpr std::string_view kIcons[] = {
    // plain rounded panels in the image's colour
    "", "panel", "white", "button",
    // pictures
    "pill", "bubble", "bubble_left", "coin", "money", "sound", "buzz", "power", "dumbbell", "wheel",
    "gift", "ticket", "star", "heart", "check", "pin", "close", "cross", "slash", "arrow", "circle",
    "wheel_win", "dice_1", "dice_2", "dice_3", "dice_4", "dice_5", "dice_6", "body_0", "body_1",
    "body_2", "body_3", "hair_0", "hair_1", "hair_2", "hair_3"};

constexpr std::string_view kSounds[] = {"dice_hit", "step", "coin", "power", "hit",
                                        "win",      "lose", "tap",  "bell",  "creak"};

// Several names may share a motion: Run uses Walk, and Dance and Jump both use Win. No entry maps
// to MotionKind::None.
constexpr AnimationState kStates[] = {
    {"Idle", MotionKind::Idle},         {"Walk", MotionKind::Walk},
    {"Run", MotionKind::Walk},          {"Win", MotionKind::Win},
    {"Dance", MotionKind::Win},         {"Jump", MotionKind::Win},
    {"Kick", MotionKind::Kick},         {"Attack", MotionKind::Kick},
    {"Punch", MotionKind::Kick},        {"Fall", MotionKind::Fall},
    {"FallDown", MotionKind::Fall},     {"Bite", MotionKind::Bite},
    {"Spin", MotionKind::Spin},         {"Rotate", MotionKind::Spin},
    {"Hover", MotionKind::Hover},       {"Float", MotionKind::Hover},
    {"Collect", MotionKind::Collect},   {"Pop", MotionKind::Collect},
    {"KnockOut", MotionKind::KnockOut}, {"Defeat", MotionKind::KnockOut},
    {"Shout", MotionKind::Shout},       {"ShoutOnImpact", MotionKind::ShoutOnImpact},
    {"Blink", MotionKind::Blink},       {"BlinkOther", MotionKind::BlinkOther}};

// Copies the names out of kStates at compile time, since NameList needs a contiguous run of
// string_views. A state added to kStates joins the accepted names without a second edit.
constexpr auto kStateNames = [] {
  std::array<std::string_view, std::size(kStates)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kStates[i].name;
  return names;
}();

}  // namespace

// Scans from the front. The animation list holds walk as well as Walk, but the mesh list holds
// cube and not Cube.
bool NameList::Holds(std::string_view name) const {
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) {
    return ignoreCase ? EqualIgnoringCase(n, name) : n == name;
  });
}

const NameList& MeshNames() {
  static const NameList list{"mesh", kMeshes};
  return list;
}

const NameList& IconNames() {
  static const NameList list{"icon", kIcons};
  return list;
}

const NameList& SoundNames() {
  static const NameList list{"sound", kSounds};
  return list;
}

const NameList& AnimationStateNames() {
  // The true sets ignoreCase, which the other three lists leave false, so Holds agrees with
  // FindAnimationState here.
  static const NameList list{"animation state", kStateNames, true};
  return list;
}

std::span<const AnimationState> AnimationStates() {
  return kStates;
}

std::optional<AnimationState> FindAnimationState(std::string_view name) {
  // RUN yields the entry with the declared spelling Run and MotionKind::Walk. The result is a copy
  // whose name still views static text.
  for (const AnimationState& state : kStates)
    if (EqualIgnoringCase(state.name, name)) return state;
  return std::nullopt;
}

}  // namespace dt
