// Smoke tests of the window front end on a real GL context (the offscreen video driver when
// there is no display). They skip when no context can be made.

#ifdef DICETRAIL_HAS_WINDOW

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/InputField.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "render/ShaderProgram.h"
#include "render/WindowFrontEnd.h"

namespace dt {
namespace {

struct Rgb {
  int r, g, b;
};

std::unique_ptr<WindowFrontEnd> OpenWindow(int width, int height, std::string* error,
                                           bool gles = false) {
  // Without a display, draw offscreen; keep tests silent either way.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  WindowFrontEnd::Options options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  options.multisample = 0;
  options.preferGles = gles;
  return WindowFrontEnd::Open(options, error);
}

class WindowFrontEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window_ = OpenWindow(720, 1280, &error_).release(); }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no GL context: " << error_;
    Time::Reset();
    // Events a real display sent meanwhile (the pointer entering, focus) must not mix in.
    (void)window_->PumpEvents();
    window_->InjectFocus(true);
    (void)window_->PumpEvents();
    Input::Reset();
  }

  GameObject& CameraAt(glm::vec3 position, glm::vec3 target,
                       glm::vec4 background = {0.55f, 0.8f, 0.98f, 1}) {
    GameObject& go = scene_.CreateObject("Camera");
    go.transform().SetPosition(position);
    go.transform().LookAt(target);
    go.AddComponent<Camera>()._background = background;
    return go;
  }
  MeshRenderer& Mesh(const char* mesh, glm::vec3 position, glm::vec3 scale, glm::vec4 color) {
    GameObject& go = scene_.CreateObject(mesh);
    go.transform().SetPosition(position);
    go.transform().SetLocalScale(scale);
    MeshRenderer& r = go.AddComponent<MeshRenderer>();
    r._mesh = mesh;
    r._color = color;
    return r;
  }
  GameObject& Hud() {
    GameObject& go = scene_.CreateObject("HUD");
    go.AddComponent<Canvas>();
    return go;
  }
  template <class W>
  W& Widget(GameObject& parent, glm::vec2 position, glm::vec2 size, glm::vec4 color) {
    GameObject& go = scene_.CreateObject("Widget", &parent.transform());
    go.transform().SetPosition(glm::vec3(position, 0));
    W& w = go.AddComponent<W>();
    w._size = size;
    w._color = color;
    return w;
  }

  // Draws the scene into window w and reads the frame back.
  void Render(WindowFrontEnd& w) {
    if (!loaded_) scene_.FinishLoading();
    loaded_ = true;
    w.Draw(scene_);
    ASSERT_TRUE(w.ReadFrame(pixels_, &width_, &height_));
    w.Present();
  }
  void Render() { Render(*window_); }
  // A pixel of the last frame, x from the left and y from the top.
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) *
                          3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }

  static WindowFrontEnd* window_;
  static std::string error_;
  Scene scene_;
  bool loaded_ = false;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};
WindowFrontEnd* WindowFrontEndTest::window_ = nullptr;
std::string WindowFrontEndTest::error_;

TEST_F(WindowFrontEndTest, DrawsMeshesInFrontOfTheCameraOverTheSky) {
  CameraAt({0, 0, -6}, {0, 0, 0});
  Mesh("cube", {0, 0, 0}, glm::vec3(2), {1, 0, 0, 1});
  Render();
  ASSERT_EQ(width_, 720);
  ASSERT_EQ(height_, 1280);
  Rgb centre = At(360, 640);
  EXPECT_GT(centre.r, 140);
  EXPECT_LT(centre.g, 90);
  EXPECT_LT(centre.b, 90);
  Rgb sky = At(20, 20);
  EXPECT_GT(sky.b, 150);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GE(window_->Stats().meshes, 1);
}

// A mirrored or unevenly stretched object keeps its outward normals: its face towards the
// camera is lit as the plain object's is.
TEST_F(WindowFrontEndTest, MirroredAndStretchedObjectsAreLitLikeTheirPlainSelves) {
  CameraAt({0, 2, -8}, {0, 0, 0});
  const glm::vec4 red{0.9f, 0.3f, 0.2f, 1};
  Mesh("cube", {-1.8f, 0, 0}, glm::vec3(1.2f), red);
  Mesh("cube", {0, 0, 0}, {-1.2f, 1.2f, 1.2f}, red);
  Mesh("cube", {1.8f, 0, 0}, {1.2f, 0.8f, 2.4f}, red);
  Render();
  // The camera sees about 136 pixels per unit at the cubes' distance; row 660 is on their fronts.
  const auto at = [&](float worldX) { return At(static_cast<int>(360 + worldX * 136), 660); };
  const Rgb plain = at(-1.8f);
  EXPECT_GT(plain.r, 120);
  EXPECT_GT(plain.r, plain.b + 60);
  for (float x : {0.0f, 1.8f}) {
    const Rgb other = at(x);
    EXPECT_NEAR(other.r, plain.r, 4) << x;
    EXPECT_NEAR(other.g, plain.g, 4) << x;
    EXPECT_NEAR(other.b, plain.b, 4) << x;
  }
}

// Phones have OpenGL ES 3.0; every shader must build and draw there too.
TEST_F(WindowFrontEndTest, DrawsTheSameOnOpenGlEs) {
  std::string error;
  auto es = OpenWindow(720, 1280, &error, true);
  ASSERT_NE(es, nullptr) << error;
  if (!es->IsGles()) GTEST_SKIP() << "no GLES context here: " << es->ContextDescription();
  CameraAt({0, 0, -6}, {0, 0, 0});
  Mesh("cube", {0, 0, 0}, glm::vec3(2), {1, 0, 0, 1});
  GameObject& hud = Hud();
  Text& text = Widget<Text>(hud, {360, 1100}, {400, 100}, {1, 1, 1, 1});
  text._text = "ES";
  Render(*es);
  Rgb centre = At(360, 640);
  EXPECT_GT(centre.r, 140);
  EXPECT_LT(centre.g, 90);
  int ink = 0;
  for (int x = 260; x < 460; ++x)
    if (At(x, 180).r > 240 && At(x, 180).b > 240) ++ink;
  EXPECT_GT(ink, 5) << "text is drawn";
}

// A software rasteriser pays for every program it compiles: a window compiles only what its frames
// draw, each program once. A title screen needs the interface's two; the world's are made in the
// still frames after it, or by the first frame that shows the world.
TEST_F(WindowFrontEndTest, EachProgramIsCompiledOnceWhenAFrameFirstNeedsIt) {
  CameraAt({0, 0, -6}, {0, 0, 0});
  Mesh("cube", {0, 0, 0}, glm::vec3(2), {1, 0, 0, 1});
  GameObject& label = scene_.CreateObject("Amount");
  label.transform().SetPosition({0, 1, -2});
  label.AddComponent<WorldText>()._text = "42";
  GameObject& hud = Hud();
  Image& backdrop = Widget<Image>(hud, {360, 640}, {720, 1280}, {0.1f, 0.2f, 0.9f, 1});
  Widget<Text>(hud, {360, 1100}, {400, 100}, {1, 1, 1, 1})._text = "TITLE";
  scene_.FinishLoading();
  loaded_ = true;
  auto frame = [&](WindowFrontEnd& w) {
    w.Draw(scene_);
    w.Present();
  };
  std::string error;
  {
    const int before = ShaderProgram::BuildsMade();
    auto title = OpenWindow(720, 1280, &error);
    ASSERT_NE(title, nullptr) << error;
    EXPECT_EQ(ShaderProgram::BuildsMade() - before, 2) << "the interface's shapes and glyphs";
    frame(*title);
    EXPECT_EQ(title->Stats().meshDrawCalls, 0);
    EXPECT_EQ(ShaderProgram::BuildsMade() - before, 2) << "the title screen draws no world";
    frame(*title);  // still: the meshes' program
    EXPECT_EQ(ShaderProgram::BuildsMade() - before, 3);
    frame(*title);  // still: the world sprites' program
    EXPECT_EQ(ShaderProgram::BuildsMade() - before, 4);
    backdrop.SetColor({0.1f, 0.2f, 0.9f, 0.5f});
    for (int i = 0; i < 3; ++i) frame(*title);
    EXPECT_GT(title->Stats().meshDrawCalls, 0);
    EXPECT_GT(title->Stats().worldSprites, 0u);
    EXPECT_EQ(ShaderProgram::BuildsMade() - before, 4) << "a program was compiled again";
  }
  {
    const int before = ShaderProgram::BuildsMade();
    auto world = OpenWindow(720, 1280, &error);
    ASSERT_NE(world, nullptr) << error;
    frame(*world);
    EXPECT_GT(world->Stats().meshDrawCalls, 0);
    EXPECT_EQ(ShaderProgram::BuildsMade() - before, 4) << "the first frame showing the world";
    for (int i = 0; i < 3; ++i) frame(*world);
    EXPECT_EQ(ShaderProgram::BuildsMade() - before, 4);
  }
}

TEST_F(WindowFrontEndTest, TheSkyTakesTheCamerasBackground) {
  CameraAt({0, 0, -6}, {0, 0, 0}, {0.1f, 0.9f, 0.2f, 1});
  Render();
  Rgb sky = At(360, 640);
  EXPECT_GT(sky.g, 150);
  EXPECT_GT(sky.g, sky.r + 60);
  EXPECT_GT(sky.g, sky.b + 60);
}

TEST_F(WindowFrontEndTest, ObjectsBehindTheCameraAreNotDrawn) {
  CameraAt({0, 0, -6}, {0, 0, 0});
  Mesh("cube", {0, 0, -12}, glm::vec3(2), {1, 0, 0, 1});
  Render();
  Rgb centre = At(360, 640);
  EXPECT_GT(centre.b, centre.r);
  EXPECT_EQ(window_->Stats().meshDrawCalls, 0);
}

TEST_F(WindowFrontEndTest, AnOpaqueBackdropOverTheWholeWindowLeavesTheViewsUndrawn) {
  CameraAt({0, 0, -6}, {0, 0, 0});
  Mesh("cube", {0, 0, 0}, glm::vec3(2), {1, 0, 0, 1});
  GameObject& hud = Hud();
  Image& backdrop = Widget<Image>(hud, {360, 640}, {720, 1280}, {0.1f, 0.2f, 0.9f, 0.9f});
  Render();
  EXPECT_GT(window_->Stats().meshDrawCalls, 0) << "the cube shows through a translucent one";

  backdrop.SetColor({0.1f, 0.2f, 0.9f, 1});
  Render();
  EXPECT_EQ(window_->Stats().meshDrawCalls, 0);
  Rgb centre = At(360, 640);
  EXPECT_GT(centre.b, 200) << "the backdrop itself is drawn";
  EXPECT_LT(centre.r, 60);

  backdrop.SetColor({0.1f, 0.2f, 0.9f, 1});
  backdrop.transform().SetLocalScale({0.9f, 1, 1});
  Render();
  EXPECT_GT(window_->Stats().meshDrawCalls, 0) << "a backdrop short of an edge hides nothing";
}

// A still picture is drawn once: its repeats are neither drawn nor swapped, any change (a
// widget's colour, the camera, an object behind the interface) is drawn at once, a window event
// has the next frame drawn whatever it holds, and reading a repeated frame back gives the picture.
TEST_F(WindowFrontEndTest, RepeatedFramesAreNotDrawnAgain) {
  GameObject& camera = CameraAt({0, 0, -6}, {0, 0, 0});
  MeshRenderer& cube = Mesh("cube", {0, 0, 0}, glm::vec3(2), {1, 0, 0, 1});
  GameObject& hud = Hud();
  Image& corner = Widget<Image>(hud, {100, 1180}, {100, 100}, {0, 1, 0, 1});
  scene_.FinishLoading();
  loaded_ = true;
  auto frame = [&] {
    window_->Draw(scene_);
    const bool drew = window_->DrewLastFrame();
    window_->Present();
    return drew;
  };
  (void)frame();
  EXPECT_FALSE(frame());
  EXPECT_FALSE(frame());

  corner.SetColor({1, 1, 0, 1});
  EXPECT_TRUE(frame());
  EXPECT_FALSE(frame());
  window_->Draw(scene_);
  ASSERT_TRUE(window_->ReadFrame(pixels_, &width_, &height_));
  window_->Present();
  EXPECT_GT(At(100, 100).g, 200) << "the repeated frame reads back as drawn";
  EXPECT_GT(At(100, 100).r, 200);
  EXPECT_GT(At(360, 640).r, 140);
  EXPECT_LT(At(360, 640).g, 90);

  camera.transform().SetPosition({0, 0.5f, -6});
  EXPECT_TRUE(frame());
  EXPECT_FALSE(frame());
  window_->InjectFocus(true);
  (void)window_->PumpEvents();
  EXPECT_TRUE(frame()) << "after a window event";

  // Behind a backdrop over the whole window the world's motion changes nothing on screen.
  Widget<Image>(hud, {360, 640}, {720, 1280}, {0.1f, 0.2f, 0.9f, 1});
  EXPECT_TRUE(frame());
  cube.transform().SetPosition({1, 0, 0});
  EXPECT_FALSE(frame());
}

TEST_F(WindowFrontEndTest, ImagesLandOnTheirReferencePixels) {
  GameObject& hud = Hud();
  Widget<Image>(hud, {100, 1180}, {60, 60}, {1, 0, 1, 1});
  Widget<Image>(hud, {620, 100}, {60, 60}, {0, 1, 1, 1});
  Render();
  Rgb magenta = At(100, 100);  // reference y 1180 is 100 pixels below the top
  EXPECT_GT(magenta.r, 200);
  EXPECT_LT(magenta.g, 60);
  EXPECT_GT(magenta.b, 200);
  Rgb cyan = At(620, 1180);
  EXPECT_LT(cyan.r, 60);
  EXPECT_GT(cyan.g, 200);
  Rgb outside = At(100, 140);
  EXPECT_FALSE(outside.r > 200 && outside.g < 60) << "the image ends at its size";
}

TEST_F(WindowFrontEndTest, ANarrowWindowIsLetterboxedAndKeepsTheLayout) {
  std::string error;
  auto narrow = OpenWindow(600, 1280, &error);
  ASSERT_NE(narrow, nullptr) << error;
  GameObject& hud = Hud();
  Widget<Image>(hud, {100, 1180}, {60, 60}, {1, 0, 1, 1});
  Render(*narrow);
  ASSERT_EQ(width_, 600);
  // The screen is 600 x 1067 with bars of 106 and 107 pixels; y 1180 lands 83 pixels below its top.
  // The world goes on above and below the screen: sky, not a dark bar.
  Rgb above = At(300, 50);
  EXPECT_GT(above.r + above.g + above.b, 400) << "the sky above";
  Rgb magenta = At(83, 107 + 83);
  EXPECT_GT(magenta.r, 200);
  EXPECT_GT(magenta.b, 200);
  EXPECT_LT(magenta.g, 60);
}

// The world fills every window: the reference screen's picture stays where the game's screen
// mapping puts it, and beyond its edges the same view goes on.
TEST_F(WindowFrontEndTest, TheWorldFillsWindowsOfAnyShape) {
  CameraAt({0, 0, -10}, {0, 0, 0}, {1, 0.5f, 0, 1});
  // A wall just wider than the reference view, and a small cube at its centre.
  Mesh("cube", {0, 0, 0.5f}, {30, 30, 0.1f}, {0, 0, 1, 1});
  Mesh("cube", {0, 0, 0}, {0.6f, 0.6f, 0.6f}, {1, 0, 0, 1});
  struct Size {
    int width, height;
  };
  for (Size size : {Size{1280, 720}, Size{600, 1280}, Size{1536, 2048}}) {
    std::string error;
    auto window = OpenWindow(size.width, size.height, &error);
    ASSERT_NE(window, nullptr) << error;
    Render(*window);
    const Rgb centre = At(width_ / 2, height_ / 2);
    EXPECT_GT(centre.r, 150) << "the cube at the centre, " << size.width << "x" << size.height;
    EXPECT_LT(centre.b, 80);
    for (Rgb corner :
         {At(2, 2), At(width_ - 3, 2), At(2, height_ - 3), At(width_ - 3, height_ - 3)}) {
      EXPECT_GT(corner.b, 150) << "the wall, not a bar, in the corners of " << size.width << "x"
                               << size.height;
      EXPECT_LT(corner.r, 80);
    }
  }
}

// Crisp text changes from background to ink within a pixel or two; text baked at another size
// and stretched would smear every edge over several pixels.
TEST_F(WindowFrontEndTest, TextStaysCrispAtEveryWindowSize) {
  GameObject& hud = Hud();
  Widget<Image>(hud, {360, 640}, {500, 200}, {0.05f, 0.05f, 0.05f, 1});
  Text& text = Widget<Text>(hud, {360, 640}, {480, 180}, {1, 1, 1, 1});
  text._text = "HELLO 1250";
  text._fontSize = 60;
  struct Size {
    int width, height;
  };
  for (Size size : {Size{720, 1280}, Size{1080, 1920}, Size{600, 1280}}) {
    std::string error;
    auto window = OpenWindow(size.width, size.height, &error);
    ASSERT_NE(window, nullptr) << error;
    Render(*window);
    int bright = 0, edges = 0, smeared = 0;
    const int cy = height_ / 2;
    for (int y = cy - 15; y <= cy + 15; ++y) {
      int run = 0;  // pixels in between dark and bright
      for (int x = width_ / 4; x < width_ * 3 / 4; ++x) {
        int v = At(x, y).g;
        if (v > 230) ++bright;
        if (v > 40 && v < 215) {
          ++run;
        } else {
          if (run > 0) {
            ++edges;
            if (run > 2) ++smeared;
          }
          run = 0;
        }
      }
    }
    EXPECT_GT(bright, 100) << size.width << "x" << size.height;
    EXPECT_GT(edges, 20) << size.width << "x" << size.height;
    EXPECT_LT(smeared, edges / 5) << size.width << "x" << size.height;
  }
}

TEST_F(WindowFrontEndTest, ScreenshotsArePngsOfTheWholeWindow) {
  CameraAt({0, 0, -6}, {0, 0, 0});
  Render();
  window_->Draw(scene_);
  const std::string path = ::testing::TempDir() + "dicetrail_screenshot_test.png";
  ASSERT_TRUE(window_->SaveScreenshot(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "\x89PNG\r\n\x1a\n");
  auto be32 = [&](std::size_t at) {
    return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
  };
  EXPECT_EQ(be32(16), 720);   // IHDR width
  EXPECT_EQ(be32(20), 1280);  // IHDR height
  std::remove(path.c_str());
  EXPECT_FALSE(window_->SaveScreenshot("/nonexistent-dir/shot.png"));
  window_->Present();
}

TEST_F(WindowFrontEndTest, MouseButtonsAreThePointerInReferencePixels) {
  window_->InjectMouseButton(180, 320, true);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_TRUE(Input::GetPointer());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(180, 960));
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_FALSE(Input::GetPointerDown()) << "a press is seen in one frame only";
  EXPECT_TRUE(Input::GetPointer());
  window_->InjectMouseButton(720, 1280, false);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_FALSE(Input::GetPointer());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(720, 0));
}

TEST_F(WindowFrontEndTest, TheFirstFingerIsThePointerAndOthersAreIgnored) {
  window_->InjectFinger(7, 0.25f, 0.5f, true);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(180, 640));
  window_->InjectFinger(8, 0.75f, 0.25f, true);
  window_->InjectFinger(8, 0.75f, 0.25f, false);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_FALSE(Input::GetPointerDown());
  EXPECT_FALSE(Input::GetPointerUp());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(180, 640));
  window_->InjectFinger(7, 0.5f, 0.5f, false);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(360, 640));
}

TEST_F(WindowFrontEndTest, AClickedFieldTakesTypingUntilReturn) {
  GameObject& hud = Hud();
  InputField& field = Widget<InputField>(hud, {360, 640}, {300, 80}, {1, 1, 1, 1});
  Render();  // the front end learns where the fields are from the drawn frame

  window_->InjectMouseButton(360, 640, true);
  window_->InjectMouseButton(360, 640, false);
  window_->InjectText("12");
  window_->InjectKey(Key::Backspace);
  window_->InjectText("3");
  window_->InjectKey(Key::V);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_EQ(field.GetText(), "13");
  EXPECT_FALSE(Input::GetKeyDown(Key::V)) << "keys typed into a field are not game keys";
  EXPECT_FALSE(Input::GetKeyDown(Key::Backspace));

  window_->InjectKey(Key::Return);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_TRUE(Input::GetKeyDown(Key::Return));
  window_->InjectText("9");
  window_->InjectKey(Key::V);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_EQ(field.GetText(), "13") << "Return ended the typing";
  EXPECT_TRUE(Input::GetKeyDown(Key::V));

  // A click elsewhere does not focus it again; a click on it does.
  window_->InjectMouseButton(100, 100, true);
  window_->InjectText("5");
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_EQ(field.GetText(), "13");
  window_->InjectMouseButton(400, 650, true);
  window_->InjectText("5");
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_EQ(field.GetText(), "135");

  // A field that is no longer shown loses the focus.
  field.gameObject().SetActive(false);
  Render();
  window_->InjectText("7");
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_EQ(field.GetText(), "135");
}

TEST_F(WindowFrontEndTest, LosingFocusPausesTheGame) {
  EXPECT_FALSE(window_->IsPaused());
  window_->InjectFocus(false);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_TRUE(window_->IsPaused());
  window_->PlaySound("coin");  // muted while paused; must not fail
  window_->InjectFocus(true);
  ASSERT_TRUE(window_->PumpEvents());
  EXPECT_FALSE(window_->IsPaused());
  window_->PlaySound("win");
  window_->PlaySound("no_such_sound");
  window_->SetRumble(HapticPattern::Success);  // no controller: nothing happens
}

TEST_F(WindowFrontEndTest, BlobShadowsDarkenTheGroundUnderTheirCasters) {
  CameraAt({0, 6, -6}, {0, 0, 0});
  Mesh("plane", {0, 0, 0}, {40, 1, 40}, {1, 1, 1, 1});
  Mesh("cube", {0, 2, 0}, glm::vec3(1), {1, 1, 1, 1})._shadow = true;
  Render();
  EXPECT_EQ(window_->Stats().worldSprites, 1u);
  // The ground point (0, 0, 0) is at the centre of the view; (3, 0, 0) lies beside it.
  Rgb under = At(360, 640);
  Rgb beside = At(360 + 200, 640);
  EXPECT_LT(under.r + under.g + under.b, beside.r + beside.g + beside.b - 30);
}

TEST_F(WindowFrontEndTest, ParticlesAndWorldTextBecomeSprites) {
  CameraAt({0, 0, -6}, {0, 0, 0});
  GameObject& fx = scene_.CreateObject("Sparks");
  fx.AddComponent<ParticleSystem>()._count = 10;
  GameObject& label = scene_.CreateObject("Amount");
  label.transform().SetPosition({0, 1, 0});
  WorldText& text = label.AddComponent<WorldText>();
  text._text = "42";
  text._fontSize = 60;
  Render();
  // Ten particles and two glyphs with their shadows.
  EXPECT_EQ(window_->Stats().worldSprites, 14u);
}

// A badge that would slip under a counter or a button is left out, wherever the letterbox puts
// the interface in the window (beside the reference screen in landscape).
TEST_F(WindowFrontEndTest, BadgesKeepOutFromUnderTheInterface) {
  CameraAt({0, 0, -6}, {0, 0, 0});
  GameObject& label = scene_.CreateObject("Health");
  WorldText& text = label.AddComponent<WorldText>();
  text._text = "7";
  text._fontSize = 40;
  text._badge = true;
  GameObject& hud = Hud();
  // The badge stands just above the middle of the view, which is the reference screen's middle.
  Image& counter = Widget<Image>(hud, {100, 1200}, {160, 60}, {0.1f, 0.1f, 0.3f, 1});
  for (const char* size : {"720x1280", "1280x720"}) {
    std::string error;
    auto window = std::string(size) == "720x1280" ? OpenWindow(720, 1280, &error)
                                                  : OpenWindow(1280, 720, &error);
    ASSERT_NE(window, nullptr) << error;
    counter.transform().SetPosition({100, 1200, 0});
    Render(*window);
    const std::size_t withBadge = window->Stats().worldSprites;
    EXPECT_GT(withBadge, 0u) << size;
    counter.transform().SetPosition({360, 680, 0});
    Render(*window);
    EXPECT_LT(window->Stats().worldSprites, withBadge) << "under the counter, " << size;
    // A see-through picture hides nothing.
    counter._color.w = 0.5f;
    Render(*window);
    EXPECT_EQ(window->Stats().worldSprites, withBadge) << size;
    counter._color.w = 1;
  }
}

// Labels make room for each other: a health badge that would lie on a word in the scene (the
// rating of a blow) slides off it, and a word shouted over the goal's trophy moves off it.
TEST_F(WindowFrontEndTest, BadgesAndShoutedWordsKeepOffWordsAndTheTrophy) {
  CameraAt({0, 0, -6}, {0, 0, 0});
  GameObject& rating = scene_.CreateObject("Rating");
  rating.transform().SetPosition({0, 1.2f, 0});
  WorldText& word = rating.AddComponent<WorldText>();
  word._text = "PERFECT!";
  word._fontSize = 40;
  word._outline = 3;
  GameObject& health = scene_.CreateObject("Health");
  health.transform().SetPosition({0.9f, 1.0f, 0});
  WorldText& badge = health.AddComponent<WorldText>();
  badge._text = "0";
  badge._fontSize = 40;
  badge._badge = true;
  Mesh("trophy", {0, -1.4f, 0}, {1, 1, 1}, {1, 1, 1, 1});
  GameObject& ko = scene_.CreateObject("KoWord");
  ko.transform().SetPosition({0, -1.1f, 0});
  ko.AddComponent<Animator>()._initialState = "Shout";
  WorldText& shout = ko.AddComponent<WorldText>();
  shout._text = "KO!";
  shout._fontSize = 90;
  shout._outline = 6;
  for (const char* size : {"720x1280", "1280x720"}) {
    std::string error;
    auto window = std::string(size) == "720x1280" ? OpenWindow(720, 1280, &error)
                                                  : OpenWindow(1280, 720, &error);
    ASSERT_NE(window, nullptr) << error;
    Render(*window);
    EXPECT_GT(window->Stats().worldSprites, 20u) << "every label drawn, " << size;
    EXPECT_EQ(window->Stats().labelOverlaps, 0) << size;
  }
}

TEST_F(WindowFrontEndTest, ASceneWithoutACameraStillShowsItsInterface) {
  GameObject& hud = Hud();
  Widget<Image>(hud, {360, 640}, {100, 100}, {1, 0, 0, 1});
  Render();
  Rgb centre = At(360, 640);
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.g, 60);
  Rgb sky = At(20, 20);
  EXPECT_GT(sky.b, 150);
}

TEST_F(WindowFrontEndTest, QuittingEndsTheEventLoop) {
  std::string error;
  auto window = OpenWindow(360, 640, &error);
  ASSERT_NE(window, nullptr) << error;
  EXPECT_TRUE(window->PumpEvents());
  window->InjectQuit();
  EXPECT_FALSE(window->PumpEvents());
  EXPECT_FALSE(window->PumpEvents()) << "closed stays closed";
}

}  // namespace
}  // namespace dt

#endif  // DICETRAIL_HAS_WINDOW
