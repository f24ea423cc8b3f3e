/*
 * Draws small pictures from rounded rectangles, circles, triangles and text put into a UiBatch.
 * SpriteIcons::Draw picks the picture by name: the pill and the bubbles go straight to the batch
 * in the box's own measures, while the rest go through a Pen, which scales, turns and tints shapes
 * given in units relative to the box. Within a picture the order of the calls is the layering,
 * with later shapes lying over earlier ones. Positive y points up and positive angles turn
 * counter-clockwise.
 */
#include "render/SpriteIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

#include "render/DiceFaces.h"

namespace dt {
namespace {
constexpr float kPi = glm::pi<float>();

const glm::vec4 kGold{1.0f, 0.78f, 0.16f, 1};
const glm::vec4 kGoldDark{0.9f, 0.58f, 0.08f, 1};
const glm::vec4 kGoldDeep{0.7f, 0.42f, 0.04f, 1};
const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kSkin{1.0f, 0.8f, 0.64f, 1};
const glm::vec4 kInk{0.12f, 0.13f, 0.2f, 1};
const glm::vec4 kRed{0.92f, 0.26f, 0.24f, 1};
const glm::vec4 kSteel{0.76f, 0.79f, 0.84f, 1};
const glm::vec4 kCharcoal{0.22f, 0.23f, 0.27f, 1};
const glm::vec4 kGreen{0.3f, 0.76f, 0.36f, 1};

// Draws in units of half the box's short side, around the box centre, turned with the box.
class Pen {
 public:
  // The shorter side sets the unit, so a picture keeps its proportions in a box that is not
  // square: in a 120 by 80 box one unit is 40, and the picture fills the middle 80 by 80. Sine and
  // cosine are taken once here because At needs them for every point.
  Pen(UiBatch& batch, TextPainter& text, glm::vec2 centre, glm::vec2 size, glm::vec4 tint,
      float angle)
      : batch_(batch),
        text_(text),
        centre_(centre),
        unit_(std::min(size.x, size.y) * 0.5f),
        tint_(tint),
        angle_(angle),
        cos_(std::cos(angle)),
        sin_(std::sin(angle)) {}

  // Scales first, then turns about the box centre, then moves there. With a unit of 40 and a
  // quarter turn, (0.5, 0) becomes (20, 0), then (0, 20) from the centre.
  glm::vec2 At(glm::vec2 p) const {
    p *= unit_;
    return centre_ + glm::vec2(p.x * cos_ - p.y * sin_, p.x * sin_ + p.y * cos_);
  }
  glm::vec4 Tint(glm::vec4 c) const { return c * tint_; }

  // The centre is turned by At and the shape itself by angle_ plus its own angle; both are needed
  // for a part to stay in place within a turned picture. A border above 0 draws only an outline of
  // that width.
  void Rect(glm::vec2 at, glm::vec2 size, float radius, glm::vec4 top, glm::vec4 bottom,
            float angle = 0, float border = 0) {
    batch_.RoundRect(At(at), size * unit_, radius * unit_, Tint(top), Tint(bottom), angle_ + angle,
                     border * unit_);
  }
  void Rect(glm::vec2 at, glm::vec2 size, float radius, glm::vec4 color, float angle = 0) {
    Rect(at, size, radius, color, color, angle);
  }
  // A rounded rectangle whose corner radius is half its side. It needs no angle, since a circle in
  // one colour looks the same however it is turned.
  void Circle(glm::vec2 at, float radius, glm::vec4 color, float border = 0) {
    batch_.RoundRect(At(at), glm::vec2(radius * 2 * unit_), radius * unit_, Tint(color),
                     Tint(color), 0, border * unit_);
  }
  void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
    batch_.Triangle(At(a), At(b), At(c), Tint(color));
  }
  // A pie slice from angle a0 to a1 (radians) as a fan of thin triangles.
  void Slice(glm::vec2 at, float radius, float a0, float a1, glm::vec4 color) {
    const int steps = 6;
    for (int k = 0; k < steps; ++k) {
      // Each step covers a sixth of the angle, 7.5 degrees for a 45-degree slice. The end of one
      // step is computed by the same formula as the start of the next, so the triangles meet along
      // a shared edge.
      float s0 = a0 + (a1 - a0) * k / steps, s1 = a0 + (a1 - a0) * (k + 1) / steps;
      Triangle(at, at + radius * glm::vec2(std::cos(s0), std::sin(s0)),
               at + radius * glm::vec2(std::cos(s1), std::sin(s1)), color);
    }
  }
  // The zero box turns off wrapping and shrinking, so the size must be chosen for the text to fit
  // its place in the picture.
  void Label(std::string_view s, glm::vec2 at, float size, glm::vec4 color) {
    text_.Draw(batch_, s, At(at), size * unit_, Tint(color), glm::vec2(0), TextAlign::Center,
               angle_);
  }

 private:
  UiBatch& batch_;
  TextPainter& text_;
  glm::vec2 centre_;
  float unit_;
  glm::vec4 tint_;
  float angle_, cos_, sin_;
};

// Scales the colour and leaves alpha alone. A factor above 1 lightens instead, as on the lid in
// Gift, where 1.05 takes the red channel from 0.92 to 0.966; nothing is clamped here.
glm::vec4 Darker(glm::vec4 c, float f) {
  return {c.x * f, c.y * f, c.z * f, c.w};
}

// The deepest gold disc sits 0.06 lower than the one over it, so a thin crescent of it shows below
// as the coin's thickness. The slanted translucent bar at the upper left is a glint and has to
// come last.
void Coin(Pen& p) {
  p.Circle({0, -0.06f}, 0.96f, kGoldDeep);
  p.Circle({0, 0}, 0.96f, kGoldDark);
  p.Circle({0, 0.02f}, 0.8f, kGold);
  p.Circle({0, 0.02f}, 0.66f, kGoldDark, 0.07f);
  p.Label("$", {0, 0.02f}, 1.05f, kGoldDeep);
  p.Rect({-0.38f, 0.42f}, {0.22f, 0.12f}, 0.06f, {1, 1, 1, 0.6f}, 0.7f);
}

// A speaker with sound waves.
void Speaker(Pen& p) {
  p.Rect({-0.5f, 0}, {0.36f, 0.56f}, 0.06f, kWhite);
  p.Triangle({-0.4f, 0.0f}, {0.1f, 0.72f}, {0.1f, -0.72f}, kWhite);
  p.Rect({0.32f, 0}, {0.13f, 0.5f}, 0.065f, kWhite);
  p.Rect({0.6f, 0}, {0.13f, 0.9f}, 0.065f, kWhite);
}

// A phone shaking between two pairs of lines.
void Buzz(Pen& p) {
  p.Rect({0, 0}, {0.74f, 1.3f}, 0.14f, kWhite, -0.2f);
  // The phone's screen is a dark glass, so it reads on a switch of any colour.
  p.Rect({0, 0.02f}, {0.5f, 0.92f}, 0.06f, {0.1f, 0.12f, 0.25f, 0.75f}, -0.2f);
  for (float side : {-1.0f, 1.0f}) {
    p.Rect({side * 0.7f, 0.12f}, {0.1f, 0.5f}, 0.05f, kWhite, -0.2f);
    p.Rect({side * 0.9f, -0.08f}, {0.1f, 0.36f}, 0.05f, kWhite, -0.2f);
  }
}

void Dumbbell(Pen& p) {
  const float tilt = -0.35f;
  // Gives a point on the tilted axis, at distance x from the centre. The parts also take tilt as
  // their own angle, so the plates stay square to the bar.
  auto along = [&](float x) { return glm::vec2(std::cos(tilt), std::sin(tilt)) * x; };
  p.Rect(along(0), {1.7f, 0.16f}, 0.08f, kSteel, tilt);
  for (float side : {-1.0f, 1.0f}) {
    p.Rect(along(side * 0.45f), {0.3f, 1.0f}, 0.1f, kRed, Darker(kRed, 0.75f), tilt);
    // The inner plates cover 0.3 to 0.6 along the axis and the outer ones 0.62 to 0.82, which
    // leaves a sliver of bar between them and a stub of it out to 0.85.
    p.Rect(along(side * 0.72f), {0.2f, 0.66f}, 0.08f, kCharcoal, tilt);
  }
}

void Dice(Pen& p, int number) {
  p.Rect({0, -0.08f}, {1.86f, 1.86f}, 0.36f, {0.7f, 0.72f, 0.78f, 1});
  p.Rect({0, 0.02f}, {1.86f, 1.82f}, 0.36f, kWhite, {0.9f, 0.91f, 0.94f, 1});
  // The pips are shifted up by the same 0.02 as the white face, so they stay centred on it and not
  // on the grey slab that shows beneath as the die's thickness.
  for (glm::vec2 pip : PipLayout(number)) p.Circle(pip * 0.52f + glm::vec2(0, 0.02f), 0.17f, kInk);
}

// Indexed by the digit in the sprite name, as is kHairColours. The range 0 to 3 that Draw passes
// to Suffix has to match the size of both arrays.
const std::array<glm::vec4, 4> kOutfits{
    glm::vec4{0.24f, 0.5f, 0.92f, 1}, glm::vec4{0.92f, 0.26f, 0.24f, 1},
    glm::vec4{0.2f, 0.72f, 0.42f, 1}, glm::vec4{0.58f, 0.36f, 0.86f, 1}};
const std::array<glm::vec4, 4> kHairColours{
    glm::vec4{0.42f, 0.26f, 0.14f, 1}, glm::vec4{0.14f, 0.13f, 0.16f, 1},
    glm::vec4{0.98f, 0.82f, 0.38f, 1}, glm::vec4{0.86f, 0.38f, 0.16f, 1}};

// The style is used as an index without a check, so it must be 0 to 3. The torso goes over the
// inner ends of the sleeves, and the skin circle over the torso's top edge makes the neckline.
void Body(Pen& p, int style) {
  const glm::vec4 c = kOutfits[static_cast<std::size_t>(style)];
  for (float side : {-1.0f, 1.0f})
    p.Rect({side * 0.62f, 0.3f}, {0.56f, 0.4f}, 0.12f, c, Darker(c, 0.85f), side * 0.6f);
  p.Rect({0, -0.12f}, {1.1f, 1.5f}, 0.2f, c, Darker(c, 0.8f));
  p.Circle({0, 0.62f}, 0.24f, kSkin);
  // Style 3 gets a shirt front with a narrow red tie over it, style 2 a pair of straps, and styles
  // 0 and 1 share a pale patch that lets the outfit's colour through.
  if (style == 3) {
    p.Triangle({-0.22f, 0.6f}, {0.22f, 0.6f}, {0, -0.1f}, kWhite);
    p.Triangle({-0.07f, 0.45f}, {0.07f, 0.45f}, {0, -0.15f}, kRed);
  } else if (style == 2) {
    for (float side : {-1.0f, 1.0f}) p.Rect({side * 0.38f, -0.12f}, {0.08f, 1.4f}, 0.04f, kWhite);
  } else {
    p.Rect({0, -0.05f}, {0.5f, 0.5f}, 0.1f, {1, 1, 1, 0.35f});
  }
}

void Hair(Pen& p, int style) {
  const glm::vec4 c = kHairColours[static_cast<std::size_t>(style)];
  // The long hair of style 2 and the bun of style 3 must come before the head, which then hides
  // the part of them that lies behind it.
  if (style == 2) p.Rect({0, -0.2f}, {1.4f, 1.3f}, 0.3f, c);
  if (style == 3) p.Circle({0, 0.8f}, 0.3f, c);
  p.Circle({0, 0.12f}, 0.78f, c);
  // The face is smaller and lower than the hair disc under it: their tops are at 0.5 and 0.9, and
  // the hair between them forms the crown. The fringe comes after the face so that it falls over
  // the forehead.
  p.Circle({0, -0.12f}, 0.62f, kSkin);
  for (float side : {-1.0f, 1.0f}) p.Circle({side * 0.22f, -0.1f}, 0.08f, kInk);
  p.Rect({0, -0.4f}, {0.28f, 0.07f}, 0.035f, {0.75f, 0.3f, 0.3f, 1});
  switch (style) {
    case 0:
      p.Rect({0.1f, 0.42f}, {1.0f, 0.3f}, 0.15f, c, -0.2f);
      break;
    case 1:
      // Five spikes at x from -0.6 to 0.6. Each is 0.4 wide at a spacing of 0.3, so neighbours
      // overlap by 0.1 and leave no gap at the base; the band drawn afterwards ties them together.
      for (int i = 0; i < 5; ++i) {
        float x = -0.6f + 0.3f * i;
        p.Triangle({x - 0.2f, 0.45f}, {x + 0.2f, 0.45f}, {x + 0.05f, 0.98f}, c);
      }
      p.Rect({0, 0.42f}, {1.2f, 0.24f}, 0.12f, c);
      break;
    default:
      p.Rect({0, 0.44f}, {1.1f, 0.26f}, 0.13f, c);
      break;
  }
}

void Wheel(Pen& p) {
  const glm::vec4 colours[] = {{0.92f, 0.26f, 0.24f, 1}, {1.0f, 0.78f, 0.16f, 1},
                               {0.24f, 0.5f, 0.92f, 1},  {0.2f, 0.72f, 0.42f, 1},
                               {1.0f, 0.55f, 0.15f, 1},  {0.58f, 0.36f, 0.86f, 1},
                               {1.0f, 0.55f, 0.72f, 1},  {0.2f, 0.8f, 0.85f, 1}};
  // The rim is a ring: a full disc under the slices would be drawn for nothing.
  p.Circle({0, 0}, 1.0f, kGoldDark, 0.14f);
  // Slice s runs counter-clockwise from s times 45 degrees, so in an unturned wheel the line
  // between slices 1 and 2 points straight up. A turn of 22.5 degrees brings the middle of slice 1
  // to the top, and further turns of 45 degrees bring the others, which is where WheelWin expects
  // a slice.
  for (int s = 0; s < 8; ++s) p.Slice({0, 0}, 0.9f, s * kPi / 4, (s + 1) * kPi / 4, colours[s]);
  // White spokes and a white ring part the slices from each other and from the gold rim (the
  // yellow slice would run into it).
  for (int s = 0; s < 8; ++s) {
    const float angle = static_cast<float>(s) * kPi / 4;
    // A bar 0.86 long centred 0.43 out runs from the wheel's centre to 0.86. The hub is drawn
    // later, over the point where the eight spokes meet.
    p.Rect({0.43f * std::cos(angle), 0.43f * std::sin(angle)}, {0.86f, 0.03f}, 0, kWhite, angle);
  }
  p.Circle({0, 0}, 0.87f, kWhite, 0.03f);
  p.Circle({0, 0}, 0.93f, kGold, 0.06f);
  p.Circle({0, 0}, 0.16f, kWhite);
  p.Circle({0, 0}, 0.16f, kGoldDark, 0.05f);
}

void Gift(Pen& p) {
  p.Rect({0, -0.25f}, {1.4f, 1.1f}, 0.08f, kRed, Darker(kRed, 0.8f));
  p.Rect({0, 0.38f}, {1.6f, 0.34f}, 0.08f, Darker(kRed, 1.05f));
  // The ribbon follows the box and the lid so that it crosses both; it reaches from -0.83 to 0.67,
  // up to the two rings of the bow.
  p.Rect({0, -0.08f}, {0.26f, 1.5f}, 0.0f, kGold);
  for (float side : {-1.0f, 1.0f}) p.Circle({side * 0.26f, 0.72f}, 0.22f, kGold, 0.09f);
}

// A tilted ticket: the face with its caption, a perforated line and the stub with a star.
// Everything stays inside the box whatever the tilt.
void Ticket(Pen& p) {
  const glm::vec4 paper{1.0f, 0.82f, 0.3f, 1};
  const float tilt = -0.1f;
  // Turns a point by the ticket's own tilt, so parts can be placed as if the ticket lay flat. Pen
  // adds the box's angle afterwards. The ticket's half size of 0.85 by 0.45 reaches about 0.89
  // sideways once tilted, still inside the box.
  auto along = [&](glm::vec2 v) {
    return glm::vec2(v.x * std::cos(tilt) - v.y * std::sin(tilt),
                     v.x * std::sin(tilt) + v.y * std::cos(tilt));
  };
  p.Rect(along({0, -0.06f}), {1.7f, 0.9f}, 0.12f, Darker(paper, 0.7f), tilt);
  p.Rect(along({0, 0}), {1.7f, 0.9f}, 0.12f, paper, Darker(paper, 0.9f), tilt);
  const glm::vec4 frame = Darker(paper, 0.8f);
  p.Rect(along({-0.2f, 0}), {1.06f, 0.66f}, 0.08f, frame, frame, tilt, 0.035f);
  for (int i = 0; i < 5; ++i)
    p.Rect(along({0.5f, -0.34f + 0.17f * i}), {0.04f, 0.09f}, 0.02f, kGoldDeep, tilt);
  p.Label("TICKET", along({-0.2f, 0.0f}), 0.24f, {0.55f, 0.3f, 0.05f, 1});
  glm::vec2 outer[5], inner[5];
  const glm::vec2 stub = along({0.72f, 0});
  for (int i = 0; i < 5; ++i) {
    // Adding tilt here turns the star with the ticket, because its triangles have no angle of
    // their own.
    float a = kPi / 2 + tilt + i * 2 * kPi / 5;
    outer[i] = stub + glm::vec2(std::cos(a), std::sin(a)) * 0.17f;
    inner[i] = stub + glm::vec2(std::cos(a + kPi / 5), std::sin(a + kPi / 5)) * 0.075f;
  }
  for (int i = 0; i < 5; ++i) {
    p.Triangle(stub, outer[i], inner[i], kRed);
    p.Triangle(stub, inner[(i + 4) % 5], outer[i], kRed);
  }
}

// Five tips 72 degrees apart, the first straight up, with a notch 36 degrees after each. A star is
// not convex, so it is filled as ten triangles that all meet at the centre.
void Star(Pen& p, glm::vec4 color) {
  glm::vec2 outer[5], inner[5];
  for (int i = 0; i < 5; ++i) {
    float a = kPi / 2 + i * 2 * kPi / 5;
    outer[i] = glm::vec2(std::cos(a), std::sin(a)) * 0.98f;
    inner[i] = glm::vec2(std::cos(a + kPi / 5), std::sin(a + kPi / 5)) * 0.42f;
  }
  for (int i = 0; i < 5; ++i) {
    p.Triangle({0, 0}, outer[i], inner[i], color);
    // The notch before tip i. For tip 0 this gives 4, the last one, where i - 1 would fall outside
    // the array.
    p.Triangle({0, 0}, inner[(i + 4) % 5], outer[i], color);
  }
}

void Heart(Pen& p) {
  for (float side : {-1.0f, 1.0f}) p.Circle({side * 0.42f, 0.3f}, 0.5f, kRed);
  // At y 0.16 the outline of each circle lies 0.48 outside its centre at 0.42, so the corners at
  // 0.9 land on it and the sides run on from the curves without a step.
  p.Triangle({-0.9f, 0.16f}, {0.9f, 0.16f}, {0, -0.9f}, kRed);
  p.Triangle({-0.4f, 0.3f}, {0.4f, 0.3f}, {0, 0.0f}, kRed);
}

// A map pin: a red drop standing on its point, with a white eye.
void Pin(Pen& p) {
  const glm::vec4 red{0.92f, 0.22f, 0.2f, 1};
  p.Circle({0, 0.28f}, 0.62f, red);
  p.Triangle({-0.56f, 0.0f}, {0.56f, 0.0f}, {0, -0.98f}, red);
  p.Circle({0, 0.28f}, 0.27f, kWhite);
}

void Check(Pen& p) {
  p.Circle({0, 0}, 0.96f, kGreen);
  // The lower ends of the short and the long stroke overlap near (-0.08, -0.34), which makes the
  // corner of the tick. Moving or turning one stroke means adjusting the other.
  p.Rect({-0.25f, -0.1f}, {0.22f, 0.6f}, 0.11f, kWhite, 0.75f);
  p.Rect({0.17f, 0.05f}, {0.22f, 1.0f}, 0.11f, kWhite, -0.6f);
}

void Close(Pen& p) {
  p.Circle({0, 0}, 0.96f, kRed);
  p.Circle({0, 0}, 0.96f, Darker(kRed, 0.75f), 0.1f);
  for (float a : {kPi / 4, -kPi / 4}) p.Rect({0, 0}, {0.24f, 1.1f}, 0.12f, kWhite, a);
}

// The cross of a close button, drawn on the button's own round face.
void Cross(Pen& p) {
  for (float a : {kPi / 4, -kPi / 4}) {
    p.Rect({0, -0.08f}, {0.26f, 1.3f}, 0.13f, {0.4f, 0.05f, 0.05f, 0.35f}, a);
    p.Rect({0, 0}, {0.26f, 1.3f}, 0.13f, kWhite, a);
  }
}

// The stroke across the icon of a switch that is off.
void Slash(Pen& p) {
  p.Rect({0, 0}, {0.34f, 2.0f}, 0.17f, kWhite, kPi / 4);
  p.Rect({0, 0}, {0.18f, 1.86f}, 0.09f, kRed, kPi / 4);
}

// The won slice of the wheel lit up: the slice under the pointer (straight up, a 45-degree
// slice between the hub and the rim), filled with a soft light and edged in gold. Drawn over the
// wheel at the wheel's size.
void WheelWin(Pen& p) {
  constexpr float kHalf = kPi / 8, kUp = kPi / 2;
  constexpr float kInner = 0.3f, kOuter = 0.86f, kEdge = 0.05f;
  const glm::vec4 light(1, 1, 1, 0.3f), edge(1, 0.9f, 0.25f, 1);
  const auto at = [](float radius, float angle) {
    return radius * glm::vec2(std::cos(angle), std::sin(angle));
  };
  const auto bar = [&](glm::vec2 from, glm::vec2 to) {
    // The bar is longer than the distance by one edge width and has round ends, so each end is a
    // half circle centred on its point. Bars that share a point therefore join without a notch.
    p.Rect((from + to) * 0.5f, {glm::length(to - from) + kEdge, kEdge}, kEdge * 0.5f, edge,
           std::atan2(to.y - from.y, to.x - from.x));
  };
  constexpr int kSteps = 8;
  for (int k = 0; k < kSteps; ++k) {
    // Eight steps of 5.625 degrees, from 67.5 to 112.5. Each is a four-sided piece of the ring
    // split into two triangles that share an edge but do not overlap, as the translucent light
    // would show double where they did.
    const float a0 = kUp - kHalf + 2 * kHalf * k / kSteps;
    const float a1 = kUp - kHalf + 2 * kHalf * (k + 1) / kSteps;
    p.Triangle(at(kInner, a0), at(kOuter, a0), at(kOuter, a1), light);
    p.Triangle(at(kInner, a0), at(kOuter, a1), at(kInner, a1), light);
    // The arcs at the slice's outer and inner ends, as short bars.
    bar(at(kOuter, a0), at(kOuter, a1));
    bar(at(kInner, a0), at(kInner, a1));
  }
  for (float side : {-1.0f, 1.0f})
    bar(at(kInner, kUp + side * kHalf), at(kOuter, kUp + side * kHalf));
}

// Points down when the box is not turned; a caller gets other directions through Draw's angle, and
// half a turn makes it point up.
void Arrow(Pen& p) {
  const glm::vec4 c{1.0f, 0.6f, 0.15f, 1};
  p.Rect({0, 0.35f}, {0.6f, 1.0f}, 0.12f, c);
  p.Triangle({-0.85f, 0.0f}, {0.85f, 0.0f}, {0, -0.95f}, c);
}

// Reads the single digit after a prefix, or gives -1. With "dice_" and 1 to 6, "dice_6" gives 6,
// while "dice_7" and "dice_12" give -1. The length test comes first, so back() has a character to
// read even when the name is empty. Since 0 is a valid style, callers that allow it must test for
// >= 0.
int Suffix(std::string_view name, std::string_view prefix, int lo, int hi) {
  if (name.size() != prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) return -1;
  int n = name.back() - '0';
  return n >= lo && n <= hi ? n : -1;
}
}  // namespace

// Draw has no picture for these names and returns false for them, so a caller has to draw the
// panel itself.
bool SpriteIcons::IsPlain(std::string_view name) {
  return name.empty() || name == "panel" || name == "white" || name == "button";
}

bool SpriteIcons::Draw(UiBatch& batch, TextPainter& text, std::string_view name, glm::vec2 centre,
                       glm::vec2 size, glm::vec4 tint, float angle) {
  if (name == "pill") {
    // A fully rounded bar behind a counter: a soft shadow, a lit top and a light rim.
    const float r = std::min(size.x, size.y) * 0.5f;
    // The rim is 4.5 percent of the height within limits: 2.7 for a height of 60, but 1.5 for 20
    // and 4 for 120. The shadow and the rim have their own colours and take only the alpha of the
    // tint, so they fade together with the bar.
    const float rim = std::clamp(size.y * 0.045f, 1.5f, 4.0f);
    batch.Shadow(centre + glm::vec2(0, -4), size, r, 6, {0, 0, 0.08f, 0.3f * tint.w});
    batch.RoundRect(centre, size, r, tint * glm::vec4(1.3f, 1.3f, 1.3f, 1), tint, angle);
    batch.RoundRect(centre, size, r, {1, 1, 1, 0.8f * tint.w}, {1, 1, 1, 0.55f * tint.w}, angle,
                    rim);
    return true;
  }
  if (name == "bubble" || name == "bubble_left") {
    // A speech bubble whose tail, under it, points down at what it explains.
    const float r = std::min(size.y * 0.5f, 30.0f);
    // The tail's offset from the centre: 0 for "bubble", and for "bubble_left" 17.4 percent of the
    // width in from the left edge, so -97.8 in a bubble 300 wide.
    const float tailX = (name == "bubble" ? 0.5f : 0.174f) * size.x - size.x * 0.5f;
    const float tail = std::min(size.y * 0.3f, 22.0f);
    const glm::vec2 base = centre + glm::vec2(tailX, -size.y * 0.5f);
    batch.Shadow(centre + glm::vec2(0, -3), size, r, 8, {0, 0, 0.05f, 0.3f * tint.w});
    batch.RoundRect(centre, size, r, tint * glm::vec4(1.25f, 1.25f, 1.25f, 1), tint, angle);
    // The tail starts 1 unit above the bubble's lower edge, so the two overlap and no seam shows
    // between them.
    batch.Triangle(base + glm::vec2(-tail, 1), base + glm::vec2(tail, 1),
                   base + glm::vec2(0, -tail), tint);
    return true;
  }
  // From here on a picture keeps its proportions, while the shapes above stretch with the box. An
  // unknown name falls through to the last branch with nothing drawn.
  Pen p(batch, text, centre, size, tint, angle);
  // One look for money everywhere: the gold coin.
  if (name == "coin" || name == "money")
    Coin(p);
  else if (name == "sound")
    Speaker(p);
  else if (name == "buzz")
    Buzz(p);
  else if (name == "power" || name == "dumbbell")
    Dumbbell(p);
  else if (name == "wheel")
    Wheel(p);
  else if (name == "gift")
    Gift(p);
  else if (name == "ticket")
    Ticket(p);
  else if (name == "star")
    Star(p, kGold);
  else if (name == "heart")
    Heart(p);
  else if (name == "check")
    Check(p);
  else if (name == "pin")
    Pin(p);
  else if (name == "close")
    Close(p);
  else if (name == "cross")
    Cross(p);
  else if (name == "slash")
    Slash(p);
  else if (name == "arrow")
    Arrow(p);
  else if (name == "circle")
    p.Circle({0, 0}, 1.0f, kWhite);
  else if (name == "wheel_win")
    WheelWin(p);
  else if (int n = Suffix(name, "dice_", 1, 6); n > 0)
    Dice(p, n);
  else if (int b = Suffix(name, "body_", 0, 3); b >= 0)
    Body(p, b);
  else if (int h = Suffix(name, "hair_", 0, 3); h >= 0)
    Hair(p, h);
  else
    return false;
  return true;
}

}  // namespace dt
