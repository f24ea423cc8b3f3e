// Throws a die into a walled tray many times and reports how long it takes to come to rest and
// how often it ends up leaning on a wall; used to choose the tray's dimensions.
//
// Usage: physics_drop_bench [half=4] [wallHeight=2] [wallTilt=0] [rampWidth=0] [rampAngle=0]
//                           [spread=1] [throws=1000] [lateral=0] [wallFriction=0.5]
//                           [linearSleep=0.1] [angularSleep=0.1]
//   half       half the inner floor size (the floor is 2*half by 2*half)
//   wallTilt   degrees the walls lean away from the tray (their inner faces look up a little)
//   rampWidth  width of a sloped strip along the foot of each wall (0 = none), rampAngle its slope
//   lateral    largest random sideways launch speed (m/s), a harsher throw than straight up
//   spread     the die starts uniformly within +-spread*(half-0.9-rampWidth) of the centre
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "platform/PhysicsWorld.h"

namespace {

constexpr float kDt = 1.f / 50.f;
constexpr float kPi = 3.14159265f;
constexpr int kMaxSteps = 50 * 10;

struct Tray {
  float half = 4.f;
  float wallHeight = 2.f;
  float wallTilt = 0.f;  // degrees
  float rampWidth = 0.f;
  float rampAngle = 0.f;  // degrees
  float wallThickness = 0.5f;
  float wallFriction = 0.5f;
};

// The +x wall and its ramp; the other three are this one turned about the vertical axis.
std::vector<dt::BodyDef> OneSide(const Tray& tray) {
  std::vector<dt::BodyDef> defs;
  const float t = tray.wallThickness;
  const float tilt = tray.wallTilt * kPi / 180.f;
  // Turn about z around the wall's inner foot (half, 0); a negative angle leans the top outward.
  const glm::quat lean = glm::angleAxis(-tilt, glm::vec3(0, 0, 1));
  const glm::vec3 foot(tray.half, 0.f, 0.f);
  const glm::vec3 centreFromFoot(t / 2, tray.wallHeight / 2, 0.f);
  defs.push_back(dt::StaticBoxDef(foot + lean * centreFromFoot,
                                  {t / 2, tray.wallHeight / 2, tray.half + t}, lean));
  if (tray.rampWidth > 0.f) {
    const float a = tray.rampAngle * kPi / 180.f;
    const float length = tray.rampWidth / std::cos(a);
    const glm::quat slope = glm::angleAxis(a, glm::vec3(0, 0, 1));
    const glm::vec3 topMiddle(tray.half - tray.rampWidth / 2, tray.rampWidth * std::tan(a) / 2,
                              0.f);
    const float thick = 0.2f;
    defs.push_back(dt::StaticBoxDef(topMiddle - slope * glm::vec3(0, thick / 2, 0),
                                    {length / 2, thick / 2, tray.half}, slope));
  }
  return defs;
}

// Returns the floor.
dt::BodyId BuildTray(dt::PhysicsWorld& world, const Tray& tray) {
  const float outer = tray.half + 2 * tray.wallThickness;
  const dt::BodyId floor = world.CreateBody(dt::StaticBoxDef({0, -0.5f, 0}, {outer, 0.5f, outer}));
  const std::vector<dt::BodyDef> side = OneSide(tray);
  for (int k = 0; k < 4; ++k) {
    const glm::quat turn = glm::angleAxis(k * kPi / 2, glm::vec3(0, 1, 0));
    for (dt::BodyDef def : side) {
      def.position = turn * def.position;
      def.rotation = turn * def.rotation;
      def.friction = tray.wallFriction;
      (void)world.CreateBody(def);
    }
  }
  return floor;
}

float TiltDegrees(glm::quat rotation) {
  float best = 0.f;
  for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
    best = std::max(best, std::abs((rotation * axis).y));
  }
  return std::acos(std::min(best, 1.f)) * 180.f / kPi;
}

float Percentile(std::vector<float> values, float p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<float>(values.size() - 1) + 0.5f);
  return values[index];
}

}  // namespace

int main(int argc, char** argv) {
  auto arg = [&](int i, float fallback) {
    return argc > i ? static_cast<float>(std::atof(argv[i])) : fallback;
  };
  Tray tray;
  tray.half = arg(1, 4.f);
  tray.wallHeight = arg(2, 2.f);
  tray.wallTilt = arg(3, 0.f);
  tray.rampWidth = arg(4, 0.f);
  tray.rampAngle = arg(5, 0.f);
  const float spread = arg(6, 1.f);
  const int throws = static_cast<int>(arg(7, 1000.f));
  const float lateral = arg(8, 0.f);
  tray.wallFriction = arg(9, 0.5f);
  const float linearSleep = arg(10, 0.1f);
  const float angularSleep = arg(11, 0.1f);

  std::mt19937 random(12345);
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  std::normal_distribution<float> gauss(0.f, 1.f);
  std::vector<float> restTimes;    // from the throw
  std::vector<float> settleTimes;  // from the first touch of the floor
  int onWall = 0, onEdge = 0;
  int over4s = 0, settleOver4s = 0, tilted = 0, escaped = 0, neverRested = 0;

  for (int n = 0; n < throws; ++n) {
    dt::PhysicsWorld world;
    const dt::BodyId floor = BuildTray(world, tray);
    dt::BodyDef die;
    die.linearSleepThreshold = linearSleep;
    die.angularSleepThreshold = angularSleep;
    // 0.9 keeps the die's corners (0.87 from its centre) off the walls at the start.
    const float reach = spread * (tray.half - 0.9f - tray.rampWidth);
    die.position = {unit(random) * reach, 2.5f, unit(random) * reach};
    die.rotation =
        glm::normalize(glm::quat(gauss(random), gauss(random), gauss(random), gauss(random)));
    const dt::BodyId id = world.CreateBody(die);
    world.SetLinearVelocity(id, lateral * glm::vec3(unit(random), 0.f, unit(random)));
    world.AddForce(id, {0.f, 500.f, 0.f});
    world.AddTorque(id, 2.1e9f * glm::vec3(unit(random), unit(random), unit(random)));

    int steps = 0;
    int touchStep = -1;
    bool rested = false;
    while (steps < kMaxSteps && !rested) {
      world.Step(kDt);
      ++steps;
      for (const dt::ContactBegin& contact : world.ContactsBegun()) {
        if (touchStep < 0 && contact.a == floor) touchStep = steps;
      }
      rested =
          world.LinearVelocity(id) == glm::vec3(0.f) && world.AngularVelocity(id) == glm::vec3(0.f);
    }
    const float seconds = static_cast<float>(steps) * kDt;
    restTimes.push_back(seconds);
    if (!rested) ++neverRested;
    if (seconds > 4.f) ++over4s;
    const float settle = static_cast<float>(steps - std::max(touchStep, 0)) * kDt;
    settleTimes.push_back(settle);
    if (settle > 4.f) ++settleOver4s;
    const glm::vec3 p = world.Position(id);
    if (std::abs(p.x) > tray.half + 0.5f || std::abs(p.z) > tray.half + 0.5f || p.y < 0.f) {
      ++escaped;
    } else if (const float tilt = TiltDegrees(world.Rotation(id)); tilt > 10.f) {
      ++tilted;
      // A die leaning on a wall has its centre within a die's diagonal of it; otherwise it
      // fell asleep balanced on an edge or corner in the open.
      const float wallDistance = tray.half - std::max(std::abs(p.x), std::abs(p.z));
      (wallDistance < 1.2f ? onWall : onEdge) += 1;
      if (std::getenv("SHOW_TILTED") != nullptr) {
        // Nudge it awake and see whether the lean is stable or only slow enough to fall asleep.
        world.SetLinearVelocity(id, glm::vec3(0.f));
        for (int extra = 0; extra < 250; ++extra) world.Step(kDt);
        std::printf("  tilted %.1f deg at (%.2f, %.2f, %.2f) after %.2f s; woken 5 s: %.1f deg\n",
                    tilt, p.x, p.y, p.z, seconds, TiltDegrees(world.Rotation(id)));
      }
    }
  }

  std::printf(
      "half %.2f wall %.2f tilt %.1f ramp %.2f@%.0f spread %.2f lateral %.1f wallfr %.2f sleep "
      "%.2f/%.2f | rest median %.2f s p95 %.2f s "
      "max %.2f s, over 4 s %d | after first touch median %.2f p95 %.2f max %.2f, over 4 s %d "
      "| never %d | tilted %d/%d (wall %d, open floor %d) | escaped %d\n",
      tray.half, tray.wallHeight, tray.wallTilt, tray.rampWidth, tray.rampAngle, spread, lateral,
      tray.wallFriction, linearSleep, angularSleep, Percentile(restTimes, 0.5f),
      Percentile(restTimes, 0.95f), Percentile(restTimes, 1.f), over4s,
      Percentile(settleTimes, 0.5f), Percentile(settleTimes, 0.95f), Percentile(settleTimes, 1.f),
      settleOver4s, neverRested, tilted, throws, onWall, onEdge, escaped);
  return 0;
}
