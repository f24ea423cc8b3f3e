// Tests of gathering what a frame draws from the scene.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "render/MeshLibrary.h"
#include "render/SceneSnapshot.h"

namespace dt {
namespace {

// Builds small scenes by hand, gathers them with SceneSnapshot::Collect and checks which meshes,
// texts, canvases, particles and camera come out, and with which world matrices. A test adds its
// objects, calls FinishLoading and then collects, often more than once into the same snapshot.
// Where motion matters, the test advances the static Time clock and calls the animator's Update
// itself, as no frame loop runs here. Because that clock is shared by the whole process, the
// constructor resets it, so that time spent by one test does not carry over into the next.
class SceneSnapshotTest : public ::testing::Test {
 protected:
  SceneSnapshotTest() { Time::Reset(); }
  // The position is local to the parent: under a figure at (5, 0, 0), {0, 1, 0} ends up at (5, 1,
  // 0) in the world. The object is named after its mesh.
  MeshRenderer& Mesh(const char* mesh, Transform* parent = nullptr,
                     glm::vec3 position = glm::vec3(0)) {
    GameObject& go = scene_.CreateObject(mesh, parent);
    go.transform().SetLocalPosition(position);
    MeshRenderer& r = go.AddComponent<MeshRenderer>();
    r._mesh = mesh;
    return r;
  }
  // Built on first use and then shared by the tests. Mesh ids are compared between a snapshot and
  // Find, so both must come from this one instance.
  static const MeshLibrary& Meshes() {
    static const MeshLibrary library;
    return library;
  }
  Scene scene_;
  SceneSnapshot snapshot_;
};

TEST_F(SceneSnapshotTest, CollectsWhatIsShownAndSkipsWhatIsNot) {
  Mesh("cube");
  MeshRenderer& hiddenParent = Mesh("sphere");
  Mesh("cone", &hiddenParent.transform());
  MeshRenderer& disabled = Mesh("torus");
  scene_.FinishLoading();
  // The cone stays active itself and must drop out only because its parent is inactive. The torus
  // covers the other case, a disabled renderer on an active object. Of four meshes the cube alone
  // is left.
  hiddenParent.gameObject().SetActive(false);
  disabled.SetEnabled(false);
  snapshot_.Collect(scene_, Meshes());
  // An ASSERT, not an EXPECT: it ends the test here when the list is empty, before meshes[0] is
  // read.
  ASSERT_EQ(snapshot_.meshes.size(), 1u);
  EXPECT_EQ(snapshot_.meshes[0].mesh, Meshes().Find("cube"));
  EXPECT_EQ(snapshot_.camera, nullptr);
}

TEST_F(SceneSnapshotTest, ScreenSpaceObjectsStayOutOfTheWorld) {
  GameObject& hud = scene_.CreateObject("HUD");
  hud.AddComponent<Canvas>();
  // The canvas is an ancestor of both the cube and the label, which keeps them out of the meshes
  // and texts lists. Only the canvas itself is listed, while the WorldText outside it counts as
  // part of the world.
  Mesh("cube", &hud.transform());
  GameObject& label = scene_.CreateObject("Label", &hud.transform());
  label.AddComponent<Text>();
  GameObject& amount = scene_.CreateObject("Amount");
  amount.transform().SetPosition({1, 2, 3});
  amount.AddComponent<WorldText>();
  GameObject& cameraObject = scene_.CreateObject("Camera");
  Camera& camera = cameraObject.AddComponent<Camera>();
  scene_.FinishLoading();
  snapshot_.Collect(scene_, Meshes());
  EXPECT_TRUE(snapshot_.meshes.empty());
  ASSERT_EQ(snapshot_.texts.size(), 1u);
  EXPECT_EQ(snapshot_.texts[0].text->gameObject().Name(), "Amount");
  // Column 3 of a world matrix is its translation, so this compares where the text stands.
  EXPECT_EQ(glm::vec3(snapshot_.texts[0].world[3]), glm::vec3(1, 2, 3));
  ASSERT_EQ(snapshot_.canvases.size(), 1u);
  EXPECT_EQ(snapshot_.camera, &camera);
}

TEST_F(SceneSnapshotTest, AnAnimatorMovesItsWholeSubtreeAboutItsOwnPivot) {
  GameObject& figure = scene_.CreateObject("Figure");
  figure.transform().SetPosition({5, 0, 0});
  Animator& animator = figure.AddComponent<Animator>();
  animator._triggers = {"Fall"};
  Mesh("sphere", &figure.transform(), {0, 1, 0});  // a head one unit above the feet
  scene_.FinishLoading();
  snapshot_.Collect(scene_, Meshes());
  ASSERT_EQ(snapshot_.meshes.size(), 1u);
  EXPECT_NEAR(snapshot_.meshes[0].world[3].y, 1.0f, 0.05f) << "idle bobs only a little";

  animator.SetTrigger("Fall");
  // Sixty frames of 1/60 s make one second, by which time the figure must be down. The clock
  // advances before each Update, so that the animator sees the new time.
  for (int i = 0; i < 60; ++i) {
    Time::AdvanceFrame(1.0 / 60);
    animator.Update();
  }
  snapshot_.Collect(scene_, Meshes());
  glm::vec3 head(snapshot_.meshes[0].world[3]);
  EXPECT_LT(head.y, 0.3f) << "the figure lies down";
  // A turn about the feet at (5, 0, 0) keeps the head one unit away from them. Once it lies flat,
  // that whole unit is horizontal, whichever way it fell. The tolerance also demands that it lies
  // nearly flat: at a height of 0.1 the horizontal part would be about 0.995, which already fails.
  EXPECT_NEAR(glm::length(glm::vec2(head.x - 5, head.z)), 1.0f, 1e-3f) << "it fell about its feet";
  // The animated pose goes into the snapshot's matrices only. Code that reads the Transform must
  // still see the figure where the game put it.
  EXPECT_EQ(figure.transform().Position(), glm::vec3(5, 0, 0)) << "the game's pose is untouched";

  animator.SetEnabled(false);
  snapshot_.Collect(scene_, Meshes());
  EXPECT_EQ(glm::vec3(snapshot_.meshes[0].world[3]), glm::vec3(5, 1, 0))
      << "a disabled animator shows the plain pose";
}

TEST_F(SceneSnapshotTest, LimbsSwingWithTheirFiguresClip) {
  GameObject& figure = scene_.CreateObject("Figure");
  Animator& animator = figure.AddComponent<Animator>();
  animator._triggers = {"Walk"};
  GameObject& body = scene_.CreateObject("Body", &figure.transform());
  // Hips half a unit up, the feet half a unit below them.
  MeshRenderer& left = Mesh("cube", &body.transform(), {-0.1f, 0.5f, 0});
  left.gameObject().SetName("LegLeft");
  MeshRenderer& right = Mesh("cube", &body.transform(), {0.1f, 0.5f, 0});
  right.gameObject().SetName("LegRight");
  Mesh("cube", &body.transform(), {0, 0.8f, 0}).gameObject().SetName("Torso");
  scene_.FinishLoading();
  animator.SetTrigger("Walk");
  // A quarter of a stride in: one foot ahead, the other behind, the body upright.
  for (int i = 0; i < 6; ++i) {
    Time::AdvanceFrame(1.0 / 60);
    animator.Update();
  }
  snapshot_.Collect(scene_, Meshes());
  ASSERT_EQ(snapshot_.meshes.size(), 3u);
  // Takes the point half a unit below the renderer's origin through its world matrix. Without a
  // swing, a hip at height 0.5 puts the foot at y = 0 and z = 0, so a z other than zero comes from
  // the animation. Indices 0 and 1 rely on the legs being collected in the order they were
  // created.
  auto foot = [&](int i) {
    return glm::vec3(snapshot_.meshes[i].world * glm::vec4(0, -0.5f, 0, 1));
  };
  const float hip = snapshot_.meshes[0].world[3].y;
  EXPECT_GT(std::abs(foot(0).z - foot(1).z), 0.3f) << "the legs stride apart";
  // The gap alone could also come from two feet on the same side of the body; the product is
  // negative only when their z values have opposite signs.
  EXPECT_LT(foot(0).z * foot(1).z, 0) << "one foot forward, one back";
  EXPECT_NEAR(hip, 0.5f, 0.1f) << "the hips stay where they are";
}

TEST_F(SceneSnapshotTest, ACollectedPickupPopsAndLeavesWithItsLabel) {
  GameObject& coin = scene_.CreateObject("Coin");
  Animator& pop = coin.AddComponent<Animator>();
  pop._initialState = "Collect";
  // While the animator is disabled its clip has no effect, so the coin is drawn in its plain pose,
  // although "Collect" is already set as the initial state.
  pop.SetEnabled(false);
  Mesh("coin", &coin.transform());
  GameObject& label = scene_.CreateObject("Amount", &coin.transform());
  label.AddComponent<WorldText>().SetText("3");
  scene_.FinishLoading();
  snapshot_.Collect(scene_, Meshes());
  EXPECT_EQ(snapshot_.meshes.size(), 1u) << "waiting on its tile";
  EXPECT_EQ(snapshot_.texts.size(), 1u);

  pop.SetEnabled(true);  // collected
  // Twelve frames are 0.2 s, still within the pop. The 60 further frames below bring it to 1.2 s,
  // when the coin must be gone.
  for (int i = 0; i < 12; ++i) {
    Time::AdvanceFrame(1.0 / 60);
    pop.Update();
  }
  snapshot_.Collect(scene_, Meshes());
  ASSERT_EQ(snapshot_.meshes.size(), 1u) << "still popping a fifth of a second in";
  EXPECT_GT(snapshot_.meshes[0].world[3].y, 0.2f) << "it jumps up";
  for (int i = 0; i < 60; ++i) {
    Time::AdvanceFrame(1.0 / 60);
    pop.Update();
  }
  snapshot_.Collect(scene_, Meshes());
  EXPECT_TRUE(snapshot_.meshes.empty()) << "gone after the pop";
  EXPECT_TRUE(snapshot_.texts.empty()) << "and its label with it";
}

// A word under a shout's motion is marked as a shout (kept on screen when drawn); a tile's label
// and a word under another motion are not.
TEST_F(SceneSnapshotTest, WordsUnderAShoutAreMarkedAsShouts) {
  struct Case {
    const char* state;
    bool shout;
  };
  const Case cases[] = {{"Shout", true}, {"ShoutOnImpact", true}, {"Idle", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // A fresh scene for each case keeps the words of earlier cases out of the count. The snapshot
    // is reused, so Collect must replace its old contents for the size to stay at 2.
    Scene scene;
    GameObject& word = scene.CreateObject("Word");
    Animator* animator = nullptr;
    // The empty state stands for a word without an animator at all, not for an animator without a
    // state.
    if (*c.state) {
      animator = &word.AddComponent<Animator>();
      animator->_initialState = c.state;
    }
    word.AddComponent<WorldText>().SetText("OUCH!");
    GameObject& label = scene.CreateObject("Price");
    label.AddComponent<WorldText>().SetText("3");
    scene.FinishLoading();
    for (int i = 0; i < 24; ++i) {  // past the impact of a shout that waits for one
      Time::AdvanceFrame(1.0 / 60);
      if (animator) animator->Update();
    }
    snapshot_.Collect(scene, Meshes());
    ASSERT_EQ(snapshot_.texts.size(), 2u);
    for (const WorldTextItem& item : snapshot_.texts)
      EXPECT_EQ(item.shout, c.shout && item.text->GetText() == "OUCH!") << item.text->GetText();
  }
}

TEST_F(SceneSnapshotTest, AnUnknownMeshIsDrawnAsACubeAndWarnedAboutOnce) {
  LogCapture log;
  Mesh("spaceship");
  Mesh("spaceship");
  scene_.FinishLoading();
  snapshot_.Collect(scene_, Meshes());
  // Two renderers collected twice meet the unknown name four times, yet one warning is allowed;
  // otherwise a bad name would flood the log on every frame.
  snapshot_.Collect(scene_, Meshes());
  ASSERT_EQ(snapshot_.meshes.size(), 2u);
  EXPECT_EQ(snapshot_.meshes[0].mesh, Meshes().Find("cube"));
  int warnings = 0;
  for (const std::string& line : log.Lines())
    if (line.find("spaceship") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(SceneSnapshotTest, OnlyPlayingParticleEffectsAreCollected) {
  GameObject& fx = scene_.CreateObject("Fx");
  fx.transform().SetPosition({0, 1, 0});
  ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
  ps._lifetime = 0.5f;
  scene_.FinishLoading();  // shown, so it plays
  snapshot_.Collect(scene_, Meshes());
  ASSERT_EQ(snapshot_.particles.size(), 1u);
  EXPECT_EQ(snapshot_.particles[0].position, glm::vec3(0, 1, 0));
  // One second is twice the lifetime of 0.5 s. Only the clock moves here: nothing updates the
  // particle system, so its end must follow from the time alone.
  for (int i = 0; i < 60; ++i) Time::AdvanceFrame(1.0 / 60);
  snapshot_.Collect(scene_, Meshes());
  EXPECT_TRUE(snapshot_.particles.empty());
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
