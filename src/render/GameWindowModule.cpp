// The entry point of the window module (dicetrail-window.so): a GameWindow over the SDL window
// front end. The module takes the engine layer from the game binary that opens it.
#ifndef __EMSCRIPTEN__

#include "render/GameWindow.h"
#include "render/WindowFrontEnd.h"

namespace dt {
namespace {

// Passes every call straight to the front end it owns, so the game needs only the virtual
// GameWindow interface. Deleting it through a GameWindow pointer also destroys the front end,
// since the base destructor is virtual.
class FrontEndWindow final : public GameWindow {
 public:
  // The front end must not be null: the methods dereference it unchecked.
  explicit FrontEndWindow(std::unique_ptr<WindowFrontEnd> front) : front_(std::move(front)) {}

  bool PumpEvents() override { return front_->PumpEvents(); }
  bool WaitThenPumpEvents(double maxSeconds) override {
    return front_->WaitThenPumpEvents(maxSeconds);
  }
  bool IsPaused() const override { return front_->IsPaused(); }
  void Draw(const Scene& scene) override { front_->Draw(scene); }
  bool SaveScreenshot(const std::string& pngPath) override {
    return front_->SaveScreenshot(pngPath);
  }
  void Present() override { front_->Present(); }
  double Seconds() const override { return front_->Seconds(); }
  void PlaySound(std::string_view name) override { front_->PlaySound(name); }
  void SetRumble(HapticPattern pattern) override { front_->SetRumble(pattern); }
  void SetTypingHook(std::function<void(const InputField& field)> hook) override {
    front_->SetTypingHook(std::move(hook));
  }
  glm::vec2 WindowPointOf(glm::vec2 reference) const override {
    return front_->WindowPointOf(reference);
  }
  void InjectMouseMotion(int x, int y) override { front_->InjectMouseMotion(x, y); }
  void InjectMouseButton(int x, int y, bool down) override {
    front_->InjectMouseButton(x, y, down);
  }
  void InjectKey(Key key) override { front_->InjectKey(key); }

 private:
  std::unique_ptr<WindowFrontEnd> front_;
};

}  // namespace
}  // namespace dt

// C linkage keeps the name unmangled so that it matches kOpenGameWindowSymbol, and default
// visibility exports it even from a build that hides symbols. Because it is looked up by name, the
// compiler cannot check it against OpenGameWindowFunction; change both together.
extern "C" __attribute__((visibility("default"))) dt::GameWindow* dicetrail_open_game_window(
    const dt::GameWindow::Options& options, std::string* error) {
  dt::WindowFrontEnd::Options frontOptions;
  frontOptions.width = options.width;
  frontOptions.height = options.height;
  // Without a value, the front end's own default for maxFps stays in place.
  if (options.maxFps) frontOptions.maxFps = *options.maxFps;
  std::unique_ptr<dt::WindowFrontEnd> front = dt::WindowFrontEnd::Open(frontOptions, error);
  if (!front) return nullptr;
  // Ownership passes to the caller as a raw pointer, which C linkage can carry plainly.
  return new dt::FrontEndWindow(std::move(front));
}

#endif
