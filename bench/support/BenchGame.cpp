/*
 * Drives a complete game from code, one fixed 1/60 s frame at a time, and leaves it in a chosen
 * state: dice in flight, a walk, an open dialog, a payment or a running meter. The state starters
 * build on each other: paying opens the dialog, the dialog and the fight start a walk, and a walk
 * reloads the level and throws the dice. Each waits with RunUntil on a visible condition and
 * throws std::runtime_error when the state is not reached. Log, time, input, random numbers, store
 * and analytics are set through static calls, so the constructor resets or installs them before it
 * loads the level.
 */
#include "support/BenchGame.h"

#include <stdexcept>

#include "app/GameTypes.h"
#include "board/Character.h"
#include "board/Tiles.h"
#include "dice/DicePicker.h"
#include "dice/InGameView.h"
#include "encounters/TapToTime.h"
#include "flow/MenuView.h"
#include "offers/GymView.h"
#include "platform/AnalyticsClient.h"
#include "platform/Button.h"
#include "platform/DeveloperMode.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/InputField.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SocialSdk.h"
#include "platform/Store.h"
#include "platform/Time.h"

namespace dt {
namespace {

constexpr int kSecond = 60;  // frames

// Throws on a missing component, so callers can use the reference without a null check.
template <class T>
T& Find(const Scene& scene) {
  T* found = scene.FindObjectOfType<T>(true);
  if (!found) throw std::runtime_error("the level has no component the benchmark needs");
  return *found;
}

// Asks for the state in the hierarchy, so an object under an inactive parent counts as hidden.
bool Shown(const Component& component) {
  return component.gameObject().ActiveInHierarchy();
}

}  // namespace

BenchGame::BenchGame(std::uint64_t seed, Levels levels) {
  // The headless game writes the log to stdout; here it would bury the results.
  Log::SetStdout(false);
  Time::Reset();
  Time::SetTimeScale(1.0f);
  Input::Reset();
  DeveloperMode::Set(true, false);
  Random::Seed(seed);
  store_ = Store::Open(":memory:");
  // Only a raw pointer is registered; store_ keeps ownership, and the destructor clears the
  // registration before the store goes.
  Store::SetCurrent(store_.get());
  analytics_ = std::make_unique<AnalyticsClient>(AnalyticsClient::Settings{});
  AnalyticsClient::SetInstance(analytics_.get());
  levels_ = std::make_unique<LevelLibrary>(LevelsFolder(levels), AllTypes());
  engine_ = std::make_unique<Engine>(*levels_);
  engine_->AddFrameService([] { SocialSdk::Instance().Pump(); });
  LoadLevel();
}

BenchGame::~BenchGame() {
  // The engine goes first, while the store and the analytics client it may still reach are
  // registered and alive.
  engine_.reset();
  AnalyticsClient::SetInstance(nullptr);
  analytics_.reset();
  Store::SetCurrent(nullptr);
  Log::SetStdout(true);
}

std::string BenchGame::LevelsFolder(Levels levels) {
  // The six earlier levels (the frame plus each track): level 6 has the gym on the tile the
  // dialog benchmark walks to, and the figures stay comparable over time.
  if (levels == Levels::kSixEarlier)
    return std::string(DICETRAIL_SOURCE_DIR) + "/tests/levels/six_frame";
  return std::string(DICETRAIL_SOURCE_DIR) + "/levels";
}

Scene& BenchGame::scene() const {
  return *engine_->ActiveScene();
}

// The cached references belong to one loaded scene, so every load must find them again. The start
// menu is then due for another tap.
void BenchGame::LoadLevel() {
  engine_->LoadSceneNow(kLevelScene);
  picker_ = &Find<DicePicker>(scene());
  tiles_ = &Find<Tiles>(scene());
  gym_ = &Find<GymView>(scene());
  meter_ = &Find<TapToTime>(scene());
  hud_ = &Find<InGameView>(scene());
  menuTapped_ = false;
}

void BenchGame::Frame() {
  Input::BeginFrame();
  engine_->Frame(kFrame);
}

// Press and release both fall between BeginFrame and the engine's frame, so that single frame sees
// the whole tap. Calling Frame() here would begin the input frame a second time.
void BenchGame::TapAt(glm::vec2 point) {
  Input::BeginFrame();
  Input::PointerDown(point);
  Input::PointerUp(point);
  engine_->Frame(kFrame);
}

void BenchGame::Click(const Button& button) {
  const glm::vec3 p = button.transform().Position();
  TapAt({p.x, p.y});
}

// Tests before each frame, so a condition that already holds costs no frame, and once more after
// the last, so one reached on exactly frame maxFrames still counts. A limit of 5 * kSecond is 300
// frames, or 5 s of game time.
void BenchGame::RunUntil(const std::function<bool()>& done, int maxFrames,
                         const std::string& what) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return;
    Frame();
  }
  if (!done()) throw std::runtime_error("the game never reached: " + what);
}

void BenchGame::StartThrow() {
  if (!menuTapped_) {
    const MenuView& menu = Find<MenuView>(scene());
    RunUntil([&] { return Shown(menu); }, 5 * kSecond, "the start menu");
    TapAt({Input::kReferenceWidth / 2, Input::kReferenceHeight / 2});
    menuTapped_ = true;
  }
  DicePicker& picker = *picker_;
  const Button& throwButton = *hud_->_throwDicesButton;
  RunUntil([&] { return Shown(throwButton) || Shown(picker); }, 10 * kSecond,
           "the throw button or the dice panel");
  // An open panel means the last throw has landed and its choice is pending; a typed 0 ends that
  // turn without moving the character.
  if (Shown(picker)) {
    picker._cheatInputField->SetText("0");
    Click(*picker._dieceCheat);
    RunUntil([&] { return Shown(throwButton); }, 10 * kSecond, "the next turn's throw button");
  }
  Click(throwButton);
  if (!DiceInFlight()) throw std::runtime_error("the throw button did not throw the dice");
}

// The cubes alone are not enough: the panel appears once they land, and that ends the flight.
bool BenchGame::DiceInFlight() const {
  const DicePicker& picker = *picker_;
  return !Shown(picker) && Shown(*picker._diceCube1) && Shown(*picker._diceCube2);
}

void BenchGame::StartWalk(int tiles) {
  LoadLevel();
  StartThrow();
  DicePicker& picker = *picker_;
  RunUntil([&] { return Shown(picker); }, 10 * kSecond, "the dice panel");
  picker._cheatInputField->SetText(std::to_string(tiles));
  // Read before the click, because the click already runs a frame and Walking() compares against
  // this tile.
  walkStartTile_ = tiles_->PlayerTile();
  Click(*picker._dieceCheat);
  if (!Walking()) throw std::runtime_error("the developer button did not start a walk");
}

// Turns false as soon as the player's tile differs from the start or the panel is shown again.
bool BenchGame::Walking() const {
  return !Shown(*picker_) && tiles_->PlayerTile() == walkStartTile_;
}

void BenchGame::OpenDialog() {
  StartWalk(kDialogTile);
  RunUntil([&] { return DialogShown(); }, 10 * kSecond, "the gym dialog");
  // Past the opening animation: the dialog just waits for a click.
  for (int i = 0; i < 2 * kSecond; ++i) Frame();
  if (!DialogShown()) throw std::runtime_error("the gym dialog closed by itself");
}

bool BenchGame::DialogShown() const {
  return Shown(*gym_);
}

void BenchGame::PayAtGym() {
  OpenDialog();
  Character& character = Find<Character>(scene());
  // Must precede the click, which runs the frame that handles the payment.
  character.SetMoney(1000);  // whatever the gym asks
  Click(*gym_->_claim);
  if (!CoinsFlyingOut()) throw std::runtime_error("paying at the gym sent no coins");
}

bool BenchGame::CoinsFlyingOut() const {
  return hud_->PaymentsFlying() > 0;
}

void BenchGame::StartFight() {
  StartWalk(kFightTile);
  RunUntil([&] { return MeterSwinging(); }, 10 * kSecond, "the fight's meter");
  // Another 60 frames show that the meter stays up without input before a caller starts timing.
  for (int i = 0; i < kSecond; ++i) Frame();
  if (!MeterSwinging()) throw std::runtime_error("the meter stopped by itself");
}

bool BenchGame::MeterSwinging() const {
  return Shown(*meter_);
}

}  // namespace dt
