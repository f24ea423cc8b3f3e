#include "render/TextFace.h"

#include <fstream>

#include "platform/Log.h"

namespace dt {

std::string ChooseTextFace(const std::string& wanted) {
  if (!wanted.empty()) return wanted;
  if (std::ifstream(kTextFacePath, std::ios::binary).good()) return kTextFacePath;
  Log::Warning(Format("the text face {0} is missing (install fonts-comfortaa); texts use {1}",
                      kTextFacePath, kFallbackFacePath));
  return kFallbackFacePath;
}

}  // namespace dt
