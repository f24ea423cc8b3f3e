/*
 * Picks the font file by trying to open the preferred one, without checking that its contents are
 * really a font.
 */
#include "render/TextFace.h"

#include <fstream>

#include "platform/Log.h"

namespace dt {

std::string ChooseTextFace(const std::string& wanted, const std::string& face) {
  if (!wanted.empty()) return wanted;
  if (std::ifstream(face, std::ios::binary).good()) return face;
  Log::Warning(Format("the text face {0} is missing (install fonts-comfortaa); texts use {1}", face,
                      kFallbackFacePath));
  return kFallbackFacePath;
}

}  // namespace dt
