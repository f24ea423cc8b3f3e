#include "services/SocialSdkWrapper.h"

#include "platform/Log.h"
#include "platform/SocialSdk.h"

namespace dt {

namespace {
void ActivateOrReportFailure() {
  SocialSdk& sdk = SocialSdk::Instance();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
  } else {
    Log::Info("Failled to initialize Kinlink SDK");
  }
}
}  // namespace

void SocialSdkWrapper::Awake() {
  SocialSdk& sdk = SocialSdk::Instance();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    return;
  }
  // The SDK may complete after this scene is gone, so its callback holds no pointer to us.
  sdk.Init(ActivateOrReportFailure);
}

void SocialSdkWrapper::InitCallback() {
  ActivateOrReportFailure();
}

}  // namespace dt
