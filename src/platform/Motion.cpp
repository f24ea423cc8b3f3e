/*
 * Keeps one process-wide flag, false at start, behind static accessors.
 */
#include "platform/Motion.h"

namespace dt {
namespace {
bool g_reduced = false;
}  // namespace

bool Motion::Reduced() {
  return g_reduced;
}

void Motion::SetReduced(bool reduced) {
  g_reduced = reduced;
}

}  // namespace dt
