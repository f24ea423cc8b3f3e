// Tests of keeping a closely watched figure in sight: what stands between the camera and the
// figure is left out unless it belongs to the figure, its tile or the camera; small props cut by
// the bottom edge are left out.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "render/LineOfSight.h"
#include "render/MeshLibrary.h"
#include "render/SceneSnapshot.h"

namespace dt {
namespace {

const MeshLibrary& Meshes() {
  static const MeshLibrary library;
  return library;
}

Transform& Object(Scene& scene, const char* name, glm::vec3 world, Transform* parent = nullptr) {
  GameObject& go = scene.CreateObject(name, parent);
  const glm::vec3 origin = parent ? parent->Position() : glm::vec3(0);
  go.transform().SetLocalPosition(world - origin);
  return go.transform();
}

void Cube(Scene& scene, const char* name, glm::vec3 world, Transform* parent = nullptr) {
  Object(scene, name, world, parent).gameObject().AddComponent<MeshRenderer>()._mesh = "cube";
}

TEST(LineOfSightTest, WhatStandsBeforeTheFigureIsLeftOutUnlessItIsTheFigures) {
  Time::Reset();
  // The figure stands 0.3 short of its tile's centre at z 3; tiles lie one unit apart.
  const glm::vec3 figure(0, 0, 2.7f);
  struct Case {
    const char* what;
    glm::vec3 camera;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"close: other tiles' props, scenery and figures in the way are left out",
       figure + glm::vec3(3.36f, 3.04f, -1.5f),
       {"AsideOfTheLine", "CarriedByCamera", "HeroBody", "OwnProp", "OwnTileEnemy"}},
      {"far: only other tiles' figures in the way are left out, with their group",
       figure + glm::vec3(0, 6.2f, -5.6f),
       {"AsideOfTheLine", "CarriedByCamera", "HeroBody", "NeighbourProp", "OwnProp", "OwnTileEnemy",
        "Scenery"}},
  };
  for (const Case& c : cases) {
    Scene scene;
    Transform& hero = Object(scene, "Hero", figure);
    Cube(scene, "HeroBody", figure + glm::vec3(0, 0.5f, 0), &hero);
    Transform& ownTile = Object(scene, "OwnTile", figure + glm::vec3(0, 0, 0.3f));
    Transform& tileBehind = Object(scene, "TileBehind", figure + glm::vec3(0, 0, -0.7f));
    Transform& camera = Object(scene, "Camera", c.camera);
    // Halfway along the line from the camera to the figure's middle.
    const glm::vec3 between = (c.camera + figure + glm::vec3(0, 0.5f, 0)) * 0.5f;
    Cube(scene, "OwnProp", between, &ownTile);
    Cube(scene, "NeighbourProp", between + glm::vec3(0, 0, 0.01f), &tileBehind);
    Cube(scene, "Scenery", between - glm::vec3(0, 0, 0.01f));
    Cube(scene, "CarriedByCamera", between + glm::vec3(0, 0.02f, 0), &camera);
    Cube(scene, "AsideOfTheLine", figure + glm::vec3(-3, 0.5f, 3), &tileBehind);
    auto enemy = [&](const char* name, glm::vec3 at, Transform* parent) {
      Object(scene, name, at, parent).gameObject().AddComponent<MeshRenderer>()._mesh = "police";
    };
    Transform& passedGroup = Object(scene, "PassedGroup", between, &tileBehind);
    enemy("PassedEnemy", between + glm::vec3(0.02f, -0.5f, 0), &passedGroup);
    enemy("PassedEnemyPartner", figure + glm::vec3(-3, 0, -0.7f), &passedGroup);
    enemy("OwnTileEnemy", between + glm::vec3(0, -0.5f, 0.02f), &ownTile);
    scene.FinishLoading();
    SceneSnapshot snapshot;
    snapshot.Collect(scene, Meshes());
    ClearLineOfSight(snapshot.meshes, Meshes(), camera, hero);
    std::vector<std::string> kept;
    for (const MeshItem& item : snapshot.meshes) kept.push_back(item.object->Name());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

TEST(LineOfSightTest, ASmallPropCutByTheBottomEdgeIsLeftOut) {
  Time::Reset();
  // Looking down -z with a 60 degree view: five units ahead the bottom edge is at this height.
  const float edge = -5 * std::tan(glm::radians(30.0f));
  const glm::mat4 viewProjection =
      glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) *
      glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  Scene scene;
  auto prop = [&](const char* name, float y, float size, float height = 1) {
    Transform& t = Object(scene, name, glm::vec3(0, y, -5));
    t.SetLocalScale(glm::vec3(size, size * height, size));
    t.gameObject().AddComponent<MeshRenderer>()._mesh = "cube";
  };
  prop("SmallOnTheEdge", edge, 0.5f);
  prop("SmallInView", 0, 0.5f);
  prop("LargeOnTheEdge", edge, 2);
  prop("FlatOnTheEdge", edge, 0.9f, 0.1f);
  scene.FinishLoading();
  SceneSnapshot snapshot;
  snapshot.Collect(scene, Meshes());
  DropPropsCutByBottomEdge(snapshot.meshes, Meshes(), viewProjection);
  std::vector<std::string> kept;
  for (const MeshItem& item : snapshot.meshes) kept.push_back(item.object->Name());
  EXPECT_EQ(kept, (std::vector<std::string>{"SmallInView", "LargeOnTheEdge", "FlatOnTheEdge"}));
}

TEST(LineOfSightTest, APassedFigureShowingOnlyItsTopAlongTheBottomEdgeIsLeftOut) {
  Time::Reset();
  // Looking down -z with a 60 degree view: at depth d, clip-space y is height / (d tan 30).
  const float slope = std::tan(glm::radians(30.0f));
  const glm::mat4 viewProjection =
      glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) *
      glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  const int bandit = Meshes().Find("bandit");
  ASSERT_GE(bandit, 0);
  ASSERT_TRUE(Meshes().Get(bandit).figure);
  const glm::vec3 low = Meshes().Get(bandit).boundsMin, high = Meshes().Get(bandit).boundsMax;
  Scene scene;
  // A figure at a depth, standing from below the bottom edge up to a clip-space height.
  auto figure = [&](const char* name, float x, float depth, float top,
                    Transform* parent = nullptr) -> Transform& {
    const float reach = depth * slope;
    const float feet = -reach - 0.3f;
    const float scale = (top * reach - feet) / (high.y - low.y);
    Transform& t = Object(scene, name, glm::vec3(x, feet - scale * low.y, -depth), parent);
    t.SetLocalScale(glm::vec3(scale));
    t.gameObject().AddComponent<MeshRenderer>()._mesh = "bandit";
    return t;
  };
  Transform& hero = Object(scene, "Hero", glm::vec3(0, 0, -8));
  // A figure's part may stand nearer than the object the camera watches (an arm swung forward).
  Transform& walker = Object(scene, "Walker", glm::vec3(-1.5f, 0, -6));
  figure("PassedTopInTheStrip", -1.5f, 5, -0.75f, &walker);
  figure("PassedButTall", 0, 5, 0.2f);
  figure("AheadTopInTheStrip", 4, 10, -0.75f);
  // A big figure one step behind: its box reaches from a unit ahead to behind the camera, its top
  // half a unit down, in the lower part of the view.
  const float bigScale = 3;
  Transform& behind = Object(scene, "ReachingBehindTheCamera",
                             glm::vec3(0, -0.5f - bigScale * high.y, -1 - bigScale * low.z));
  behind.SetLocalScale(glm::vec3(bigScale));
  behind.gameObject().AddComponent<MeshRenderer>()._mesh = "bandit";
  ASSERT_GT(-1 - bigScale * low.z + bigScale * high.z, 0) << "the box reaches behind the camera";
  scene.FinishLoading();

  struct Case {
    const char* what;
    const Transform* watched;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"watching the hero", &hero, {"AheadTopInTheStrip", "PassedButTall"}},
      {"watching what the cut figure is part of",
       &walker,
       {"AheadTopInTheStrip", "PassedButTall", "PassedTopInTheStrip"}},
  };
  for (const Case& c : cases) {
    SceneSnapshot snapshot;
    snapshot.Collect(scene, Meshes());
    DropPropsCutByBottomEdge(snapshot.meshes, Meshes(), viewProjection, c.watched);
    std::vector<std::string> kept;
    for (const MeshItem& item : snapshot.meshes) kept.push_back(item.object->Name());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
