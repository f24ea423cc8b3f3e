#pragma once
// A local stand-in for a social network SDK: asynchronous initialisation completed by the frame
// loop, and app activation. Main thread only.

#include <functional>
#include <vector>

namespace dt {

class SocialSdk {
 public:
  // Pumps from Init to completion: Init on frame n completes on a later frame, never inside
  // Init itself.
  static constexpr int kInitPumps = 2;

  static SocialSdk& Instance();

  [[nodiscard]] bool IsInitialized() const { return initialized_; }
  // Starts initialising; onInitComplete runs from a later Pump, whatever the outcome (check
  // IsInitialized). Calls while one is under way join it.
  void Init(std::function<void()> onInitComplete);
  void ActivateApp();
  [[nodiscard]] int ActivationCount() const { return activations_; }
  // Initialisation still completes, but IsInitialized() stays false (--social-fail).
  void SetFailInit(bool fail) { failInit_ = fail; }
  // Once per frame from the frame loop: completes initialisation when it is due.
  void Pump();
  // Back to the state of a fresh process (tests).
  void Reset();

 private:
  SocialSdk() = default;

  bool initialized_ = false;
  bool failInit_ = false;
  int pumpsUntilInit_ = 0;  // 0: no initialisation under way
  int activations_ = 0;
  std::vector<std::function<void()>> onInitComplete_;
};

}  // namespace dt
