/*
 * Sorts out which labels can be drawn, working on screen boxes and depths alone. Every function is
 * stateless: the caller passes in the projected spots and owns the vectors that are filled. The
 * box tests use strict comparisons, so boxes that merely touch do not count as overlapping.
 */
#include "render/BadgeLayout.h"

#include <algorithm>
#include <cmath>

namespace dt {

float BadgeFade(float depth) {
  // The clamp keeps the result between 0 and 1 at any depth: 11.25 lies halfway from 10.5 to 12
  // and gives 0.5.
  return 1 - std::clamp((depth - kBadgeFadeStart) / (kBadgeFadeEnd - kBadgeFadeStart), 0.0f, 1.0f);
}

bool BadgeCoversFigure(const BadgeSpot& badge, const FigureSpot& figure) {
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
  // Stable, so spots at equal depth keep their input order and the earlier one wins the place.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return spots[a].depth < spots[b].depth; });
  shown.clear();
  for (std::size_t i : order) {
    const BadgeSpot& b = spots[i];
    // Only badges already kept can block, so one that was dropped hides nothing behind it.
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

}  // namespace dt
