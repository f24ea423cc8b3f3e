/*
 * Counts down pumps to finish initialisation, then runs the queued callbacks in order of arrival.
 */
#include "platform/SocialSdk.h"

#include <utility>

#include "platform/Trace.h"

namespace dt {

SocialSdk& SocialSdk::Instance() {
  static SocialSdk sdk;
  return sdk;
}

void SocialSdk::Init(std::function<void()> onInitComplete) {
  Trace::Event("social_init");
  if (onInitComplete) onInitComplete_.push_back(std::move(onInitComplete));
  // A joining call must not restart the countdown, or repeated calls would postpone completion.
  if (pumpsUntilInit_ == 0) pumpsUntilInit_ = kInitPumps;
}

void SocialSdk::ActivateApp() {
  ++activations_;
  Trace::Event("social_activate");
}

void SocialSdk::Pump() {
  // Starting from 2, the first Pump leaves 1 and returns; the second reaches 0 and completes.
  if (pumpsUntilInit_ == 0 || --pumpsUntilInit_ > 0) return;
  // Success sticks: a later failing round does not clear it.
  initialized_ = initialized_ || !failInit_;
  Trace::Event("social_init_complete", {{"ok", initialized_}});
  // A callback may call Init again; that starts a new round with its own callbacks.
  std::vector<std::function<void()>> callbacks;
  callbacks.swap(onInitComplete_);
  for (auto& callback : callbacks) callback();
}

void SocialSdk::Reset() {
  initialized_ = false;
  failInit_ = false;
  pumpsUntilInit_ = 0;
  activations_ = 0;
  onInitComplete_.clear();
}

}  // namespace dt
