#pragma once
// Starts the social-network SDK when its object is loaded and reports the app's activation.

#include "platform/Component.h"

namespace dt {

class SocialSdkWrapper : public Component {
 public:
  void Awake() override;
  void InitCallback();
};

}  // namespace dt
