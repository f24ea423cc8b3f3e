/*
 * Decides, from badge and figure boxes already in view pixels, how far a badge has faded, whether
 * a figure, a nearer badge or the interface rules it out, and how far a box must shift to clear
 * others. The functions keep no state between calls and do not call one another. Overlap tests are
 * strict, so boxes that merely touch do not count as covering.
 */
#include "render/BadgeLayout.h"

#include <algorithm>
#include <cmath>

namespace dt {

float BadgeFade(float depth) {
  // Depth 11.25 gives 1 - 0.75 / 1.5 = 0.5, the furthest depth BadgeShown still accepts.
  return 1 - std::clamp((depth - kBadgeFadeStart) / (kBadgeFadeEnd - kBadgeFadeStart), 0.0f, 1.0f);
}

bool BadgeCoversFigure(const BadgeSpot& badge, const FigureSpot& figure) {
  // Depth grows away from the camera: a badge at 8 ignores figures beyond 9.5, while all nearer
  // ones go on to the box test.
  if (figure.depth > badge.depth + kFigureReachBehindBadge) return false;
  return badge.centre.x + badge.half.x > figure.min.x &&
         badge.centre.x - badge.half.x < figure.max.x &&
         badge.centre.y + badge.half.y > figure.min.y &&
         badge.centre.y - badge.half.y < figure.max.y;
}

void KeepUncoveredBadges(const std::vector<BadgeSpot>& spots, float gap,
                         std::vector<std::size_t>& order, std::vector<std::size_t>& shown) {
  order.clear();
  for (std::size_t i = 0; i < spots.size(); ++i) order.push_back(i);
  // Stable, so badges of equal depth keep their order in spots and the earlier one wins.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return spots[a].depth < spots[b].depth; });
  shown.clear();
  for (std::size_t i : order) {
    const BadgeSpot& b = spots[i];
    // Compared only with badges already kept: one that was left out blocks nothing behind it.
    const bool covers = std::any_of(shown.begin(), shown.end(), [&](std::size_t k) {
      const BadgeSpot& n = spots[k];
      return std::abs(b.centre.x - n.centre.x) < b.half.x + n.half.x + gap &&
             std::abs(b.centre.y - n.centre.y) < b.half.y + n.half.y + gap;
    });
    if (!covers) shown.push_back(i);
  }
}

bool BadgeUnderInterface(const BadgeSpot& badge, const std::vector<glm::vec4>& interfaceBoxes) {
  return std::any_of(interfaceBoxes.begin(), interfaceBoxes.end(), [&](const glm::vec4& box) {
    return badge.centre.x + badge.half.x > box.x && badge.centre.x - badge.half.x < box.z &&
           badge.centre.y + badge.half.y > box.y && badge.centre.y - badge.half.y < box.w;
  });
}

glm::vec2 MoveClearOf(const glm::vec4& box, const glm::vec4& area,
                      const std::vector<glm::vec4>& keepClear, float gap, bool* found) {
  auto fits = [&](glm::vec2 move) {
    // Adding the move to both corners shifts the box without resizing it.
    const glm::vec4 moved = box + glm::vec4(move, move);
    constexpr float kTolerance = 0.5f;
    if (moved.x < area.x - kTolerance || moved.y < area.y - kTolerance ||
        moved.z > area.z + kTolerance || moved.w > area.w + kTolerance)
      return false;
    return std::none_of(keepClear.begin(), keepClear.end(),
                        [&](const glm::vec4& k) { return BoxesOverlap(moved, k, gap); });
  };
  // The area is tested only for candidate moves, so an uncovered box stays put even if it reaches
  // outside.
  const bool covers = std::any_of(keepClear.begin(), keepClear.end(),
                                  [&](const glm::vec4& k) { return BoxesOverlap(box, k, gap); });
  if (found) *found = true;
  if (!covers) return glm::vec2(0);
  // Each candidate puts the box just beyond one side of one box to keep clear of; the smallest
  // that clears them all wins (up before down before the sides when they tie).
  glm::vec2 best(0);
  float bestLength = 0;
  bool any = false;
  for (const glm::vec4& k : keepClear) {
    // With k.w 100, gap 4 and box.y 90 the move up is 14, putting the bottom edge at 104, which
    // the strict overlap test lets pass.
    const glm::vec2 candidates[4] = {{0, k.w + gap - box.y},
                                     {0, k.y - gap - box.w},
                                     {k.x - gap - box.z, 0},
                                     {k.z + gap - box.x, 0}};
    for (const glm::vec2& move : candidates) {
      const float length = std::abs(move.x) + std::abs(move.y);
      // The length test comes first to spare the scan in fits, and its >= lets the earlier
      // candidate win a tie.
      if ((any && length >= bestLength) || !fits(move)) continue;
      best = move;
      bestLength = length;
      any = true;
    }
  }
  if (found) *found = any;
  return best;
}

}  // namespace dt
