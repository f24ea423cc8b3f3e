/*
 * Turns a scene snapshot into textured and shaded quads for blob shadows, world texts, particles
 * and badges, and draws them with one program and one vertex array. Init comes first; Build then
 * appends a view's quads to vertices_ and returns where they lie, Upload sends the whole list to
 * the GPU, and Draw renders one of the returned ranges. Within Build the steps feed one another:
 * the screen boxes of figures and landmarks steer the shouted words, and the boxes of the words
 * and figures steer the badges. Ranges count quads, so everything added to vertices_ must come in
 * fours. The text layout is one shared scratch object that holds only the text built last.
 */
#include "render/WorldSpritePass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Text.h"
#include "render/BadgeLayout.h"
#include "render/GlyphAtlas.h"
#include "render/GlyphTexture.h"
#include "render/MeshLibrary.h"
#include "render/SceneSnapshot.h"
#include "render/UiBatch.h"

namespace dt {
namespace {
// Depths from the camera over which world texts fade out.
constexpr float kTextFadeStart = 7.5f;
// With the start at 7.5 and the end at 10, a text at depth 8.75 is drawn at half its opacity.
constexpr float kTextFadeEnd = 10.0f;
// Casters further than this from the camera get no blob shadow.
constexpr float kShadowDepth = 28.0f;
// A badge's text height in pixels of a 720-wide view per font size unit, its padding and rim.
constexpr float kBadgePixelsPerFontSize = 1.05f;
// For text 40 pixels high this adds 18 pixels at each end and 7.2 above and below.
constexpr float kBadgePadX = 0.45f, kBadgePadY = 0.18f;  // parts of the text height
constexpr float kBadgeRim = 3.0f;                        // badge pixels
constexpr float kBadgeGap =
    14.0f;  // badge pixels kept between two badges, so none reads as on another
constexpr float kFigureBoxInset = 0.12f;  // part of a figure's screen box left out each side
// Only the colour is used: BuildBadges replaces the alpha with 0.8 of the badge's own.
const glm::vec4 kBadgeInk{0.08f, 0.07f, 0.12f, 1.0f};
// The attribute locations must match the indices Init gives to glVertexAttribPointer.
const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_mode;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
out float v_mode;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_mode = a_mode;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// The mode picks the shape: 0 a soft shadow disc, 1 a glyph's coverage from the atlas, 2 a
// particle disc, 3 a disc with a crisp edge for badges. The tests sit halfway between the values,
// so interpolation error cannot switch the mode. Except for glyphs, v_uv is a position in a disc
// of radius 1, not a texture coordinate. In mode 3 fwidth makes the edge about a pixel wide: with
// d at 0.9 and a change of 0.2 per pixel, alpha is 0.5.
const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_mode;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
  float alpha;
  if (v_mode > 2.5) {
    float d = length(v_uv);
    alpha = clamp((1.0 - d) / max(fwidth(d), 0.0001), 0.0, 1.0);
  } else if (v_mode > 1.5) {
    float d = length(v_uv);
    alpha = 1.0 - smoothstep(0.55, 1.0, d);
  } else if (v_mode > 0.5) {
    alpha = texture(u_atlas, v_uv).r;
  } else {
    float d = length(v_uv);
    alpha = 1.0 - smoothstep(0.15, 1.0, d);
    alpha *= alpha;
  }
  if (alpha <= 0.004) discard;
  o_color = vec4(v_color.rgb, v_color.a * alpha);
}
)";

}  // namespace

// The GL context that made these objects must still be current here. Zero names are ignored by
// glDeleteBuffers.
WorldSpritePass::~WorldSpritePass() {
  GLuint buffers[] = {vertexBuffer_, indexBuffer_};
  glDeleteBuffers(2, buffers);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Draw calls this each time, so the uniform locations are looked up once, right after the program
// is built. When Ensure fails, the draw is skipped and the next one tries again.
bool WorldSpritePass::PrepareProgram() {
  if (program_.Built()) return true;
  if (!program_.Ensure()) return false;
  viewProjection_ = program_.Uniform("u_viewProjection");
  atlas_ = program_.Uniform("u_atlas");
  return true;
}

void WorldSpritePass::Init(bool gles) {
  program_.Defer(kVertex, kFragment, gles);
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The vertex array records this binding, so it must be made while vao_ is bound; Draw then needs
  // to bind nothing but vao_.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  // Four normalised bytes: a stored 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, mode)));
  glBindVertexArray(0);
}

// The corners must run around the quad's edge, since Upload's indices join them as 0-1-2 and
// 0-2-3. Either direction will do, as Draw turns culling off.
void WorldSpritePass::Quad(const glm::vec3 corners[4], const glm::vec2 uvs[4], glm::vec4 color,
                           float mode) {
  const glm::u8vec4 packed = PackColor(color);
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], packed, mode});
}

// Figures are collected before the texts, which move shouts off them, and the badges come last
// because they avoid both. New quads go after those already in vertices_: with 40 vertices there
// on entry, the sprites start at quad 10. Badges get their own range so that they can be drawn
// with a different depth setting.
WorldSpritePass::ViewRanges WorldSpritePass::Build(const SceneSnapshot& snapshot,
                                                   const MeshLibrary& meshes, GlyphAtlas& atlas,
                                                   const WorldView& view) {
  ViewRanges ranges;
  ranges.sprites.first = vertices_.size() / 4;
  BuildShadows(snapshot, meshes, view);
  CollectFigures(snapshot, meshes, view);
  BuildTexts(snapshot, atlas, view);
  BuildParticles(snapshot, view);
  ranges.sprites.count = vertices_.size() / 4 - ranges.sprites.first;
  ranges.badges.first = vertices_.size() / 4;
  BuildBadges(snapshot, meshes, atlas, view);
  ranges.badges.count = vertices_.size() / 4 - ranges.badges.first;
  return ranges;
}

// A first pass boxes every mesh and lists the receivers; a second gives each visible caster one
// flat quad on the surface below it. The cost grows with casters times receivers, hence the early
// exits before the inner loop.
void WorldSpritePass::BuildShadows(const SceneSnapshot& snapshot, const MeshLibrary& meshes,
                                   const WorldView& view) {
  boxes_.clear();
  receivers_.clear();
  for (std::size_t i = 0; i < snapshot.meshes.size(); ++i) {
    const MeshItem& item = snapshot.meshes[i];
    // One box per mesh, casters or not, so that an index into snapshot.meshes also fits boxes_.
    boxes_.push_back(BoundsInWorld(meshes.Get(item.mesh), item.world));
    // Shadows fall only on what casts none itself (tiles, the ground, the tray's felt).
    if (!item.shadow) receivers_.push_back(i);
  }
  static const glm::vec2 kDisc[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (std::size_t i = 0; i < snapshot.meshes.size(); ++i) {
    const MeshItem& caster = snapshot.meshes[i];
    if (!caster.shadow || caster.color.w <= 0) continue;
    const WorldBox& box = boxes_[i];
    // Only shadows this camera can see: the world's scenery casts many more than a view holds.
    const glm::vec4 clip = view.viewProjection * glm::vec4((box.min + box.max) * 0.5f, 1);
    // A point is in view while |x| and |y| are at most w. The extra fifth and the box's diagonal
    // keep casters whose centre is just outside: with w 10 and a diagonal of 2, centres up to 14
    // still pass.
    const float reach = clip.w * 1.2f + glm::length(box.max - box.min);
    if (clip.w <= 0 || std::abs(clip.x) > reach || std::abs(clip.y) > reach) continue;
    // Far off, a blob shadow is a few pixels under the fog: not worth its search.
    if (clip.w > kShadowDepth) continue;
    const glm::vec2 centre((box.min.x + box.max.x) * 0.5f, (box.min.z + box.max.z) * 0.5f);
    // The shadow falls on the highest surface below the caster's centre that does not cast
    // shadows itself (the tile under the figure, the floor under a die in the air).
    float ground = std::numeric_limits<float>::lowest();
    for (std::size_t k : receivers_) {
      const WorldBox& r = boxes_[k];
      if (centre.x < r.min.x || centre.x > r.max.x || centre.y < r.min.z || centre.y > r.max.z)
        continue;
      // The tolerance lets a caster sunk slightly into its tile still find it: a tile top at 0.52
      // counts for a box that starts at 0.50.
      if (r.max.y <= box.min.y + 0.05f) ground = std::max(ground, r.max.y);
    }
    // With no receiver underneath, the shadow lies at the caster's own base, as if it stood on the
    // ground.
    if (ground == std::numeric_limits<float>::lowest()) ground = box.min.y;
    const float height = std::max(box.min.y - ground, 0.0f);
    // The higher the caster, the wider and fainter its shadow. An opaque caster 1 unit wide and 2
    // units up gets a radius of 0.55 * 1.3 = 0.715 and an alpha of 0.42 * 0.5 = 0.21. From 3 units
    // up the alpha stays at a quarter of its full value.
    const float spread = 1 + 0.15f * height;
    const float rx = std::max((box.max.x - box.min.x) * 0.55f, 0.05f) * spread;
    const float rz = std::max((box.max.z - box.min.z) * 0.55f, 0.05f) * spread;
    const float alpha = 0.42f * std::clamp(1 - height / 4, 0.25f, 1.0f) * caster.color.w;
    // Lifted a little, so the shadow does not fight the surface it lies on for the same depth.
    const float y = ground + 0.01f;
    const glm::vec3 corners[4] = {{centre.x - rx, y, centre.y - rz},
                                  {centre.x + rx, y, centre.y - rz},
                                  {centre.x + rx, y, centre.y + rz},
                                  {centre.x - rx, y, centre.y + rz}};
    Quad(corners, kDisc, {0.05f, 0.08f, 0.18f, alpha}, 0);
  }
}

void WorldSpritePass::BuildTexts(const SceneSnapshot& snapshot, GlyphAtlas& atlas,
                                 const WorldView& view) {
  // Cleared before the font check, so that without a font BuildBadges and FitShout cannot see
  // boxes from an earlier view.
  words_.clear();
  shouts_.clear();
  overlaps_ = 0;
  keepClear_ = landmarks_;
  for (const FigureSpot& figure : figures_) keepClear_.emplace_back(figure.min, figure.max);
  if (!atlas.HasFont()) return;
  for (const WorldTextItem& item : snapshot.texts) {
    const Text& text = *item.text;
    if (item.badge) continue;
    // A font size of zero or less must stop here, because the size is a divisor further down.
    if (text.GetText().empty() || text.Color().w <= 0 || text._fontSize <= 0) continue;
    glm::vec3 origin(item.world[3]);
    glm::vec3 right(item.world[0]), up(item.world[1]);
    const glm::vec3 forward(item.world[2]);
    const float depth = glm::dot(origin - view.cameraPosition, view.cameraForward);
    if (depth <= 0.05f) continue;
    // Labels fade out a few tiles ahead, so the far ones do not pile up into one another.
    const float fade =
        1 - std::clamp((depth - kTextFadeStart) / (kTextFadeEnd - kTextFadeStart), 0.0f, 1.0f);
    // Leaving before the layout also keeps an invisible word out of words_, so no badge dodges it.
    if (fade <= 0) continue;
    // Seen from the front of its forward axis the text would read mirrored: flip it.
    if (glm::dot(forward, view.cameraPosition - origin) > 0) right = -right;
    // A font size of 100 is one unit along the text's own axes; right and up carry the object's
    // scale.
    const float em = text._fontSize / 100.0f;
    // The text's height on screen. Font size 50 at depth 5, with an up axis of length 1 and 1000
    // pixels per unit at depth 1, gives 0.5 * 1000 / 5 = 100 pixels.
    const float onScreen = em * glm::length(up) * view.pixelsPerUnitAtOne / depth;
    const int pixels = QuantizeFontPixels(std::clamp(onScreen, 6.0f, 160.0f));
    // Derived from the rounded pixel size, so rounding and clamping change the glyphs' sharpness
    // but not the text's size in the world. Font size 50 set at 100 pixels gives 0.005 units per
    // pixel.
    float unitsPerPixel = em / static_cast<float>(pixels);
    const float boxPixels = text._size.x / 100.0f / unitsPerPixel;
    layout_.Build(atlas, text.GetText(), pixels, boxPixels, TextAlign::Center);
    // FitShout moves the origin and may shrink unitsPerPixel through its reference, so it has to
    // run before the word's box is taken and its quads are placed.
    if (item.shout) origin += FitShout(origin, right, up, unitsPerPixel, text, pixels, view);
    // Where the word lands, for the badges to keep off.
    const float rim = text._outline / std::max(1.0f, text._fontSize) * static_cast<float>(pixels);
    glm::vec4 box;
    float boxDepth = 0;
    if (LaidOutBox(origin, right, up, unitsPerPixel, rim, view, box, boxDepth)) {
      words_.push_back(box);
      if (item.shout) shouts_.push_back(box);
    }
    auto at = [&](float x, float y) { return origin + (right * x + up * y) * unitsPerPixel; };
    // One glyph's quad at its place in the line, shifted by some text pixels.
    auto glyphQuad = [&](const GlyphAtlas::Glyph& glyph, const PlacedGlyph& g, glm::vec2 shift,
                         glm::vec4 c) {
      const float x = g.x + shift.x, y = g.y + shift.y;
      const glm::vec3 corners[4] = {
          at(x + glyph.left, y + glyph.bottom), at(x + glyph.right, y + glyph.bottom),
          at(x + glyph.right, y + glyph.top), at(x + glyph.left, y + glyph.top)};
      // The lower corners take v1 and the upper ones v0, because v grows downwards in the atlas.
      const glm::vec2 uvs[4] = {
          {glyph.u0, glyph.v1}, {glyph.u1, glyph.v1}, {glyph.u1, glyph.v0}, {glyph.u0, glyph.v0}};
      Quad(corners, uvs, c, 1);
    };
    const glm::vec4 color = text.Color() * glm::vec4(1, 1, 1, fade);
    // Perceived brightness: white gives 1 and pure yellow 0.89, both above the 0.6 that earns a
    // drop shadow, while pure red gives 0.3 and gets none.
    const float luminance = 0.3f * color.x + 0.59f * color.y + 0.11f * color.z;
    if (text._outline > 0) {
      // A dark rim from each glyph's grown form, one quad per glyph.
      const int rim = std::max(1, static_cast<int>(std::lround(text._outline / text._fontSize *
                                                               static_cast<float>(pixels))));
      const glm::vec4 dark(0.05f, 0.08f, 0.18f, 0.9f * color.w);
      // All rims go in before any letter. Depth is not written, so the order in the list decides
      // what covers what, and a rim added later would darken its neighbour.
      for (const PlacedGlyph& g : layout_.Glyphs()) {
        const GlyphAtlas::Glyph& glyph = atlas.GetOutline(g.codepoint, pixels, rim);
        if (glyph.visible) glyphQuad(glyph, g, glm::vec2(0), dark);
      }
    }
    // Otherwise light text gets a dark copy just below it so it reads on bright tiles.
    for (int pass = luminance > 0.6f && text._outline <= 0 ? 0 : 1; pass < 2; ++pass) {
      // At 40 pixels the dark copy sits 2.8 pixels lower and 1.12 to the right; the second pass
      // has no offset.
      const float drop = pass == 0 ? std::max(1.0f, static_cast<float>(pixels) * 0.07f) : 0;
      const glm::vec4 c = pass == 0 ? glm::vec4(0.05f, 0.1f, 0.2f, 0.45f * color.w) : color;
      for (const PlacedGlyph& g : layout_.Glyphs()) glyphQuad(*g.glyph, g, {drop * 0.4f, -drop}, c);
    }
  }
}

// Measures the text that layout_ holds now, so the layout must be built for this text first. The
// box comes out as left, bottom, right, top in screen pixels with y up, and depth as the mean over
// its corners. Both are meaningful only when true is returned.
bool WorldSpritePass::LaidOutBox(glm::vec3 origin, glm::vec3 right, glm::vec3 up,
                                 float unitsPerPixel, float rim, const WorldView& view,
                                 glm::vec4& box, float& depth) const {
  if (layout_.Glyphs().empty()) return false;
  // The text's box in text pixels.
  glm::vec2 low(1e30f), high(-1e30f);
  for (const PlacedGlyph& g : layout_.Glyphs()) {
    low = glm::min(low, glm::vec2(g.x + g.glyph->left, g.y + g.glyph->bottom) - rim);
    high = glm::max(high, glm::vec2(g.x + g.glyph->right, g.y + g.glyph->top) + rim);
  }
  // Its corners on screen, in pixels from the point straight ahead.
  glm::vec2 screenLow(1e30f), screenHigh(-1e30f);
  depth = 0;
  for (int corner = 0; corner < 4; ++corner) {
    const float x = (corner & 1) ? high.x : low.x, y = (corner & 2) ? high.y : low.y;
    const glm::vec3 offset = origin + (right * x + up * y) * unitsPerPixel - view.cameraPosition;
    const float d = glm::dot(offset, view.cameraForward);
    // A corner at or behind the camera has no usable projection. The text then has no box: a shout
    // stays where it is and badges do not avoid it.
    if (d <= 0.05f) return false;
    const glm::vec2 p =
        glm::vec2(glm::dot(offset, view.cameraRight), glm::dot(offset, view.cameraUp)) *
        (view.pixelsPerUnitAtOne / d);
    screenLow = glm::min(screenLow, p);
    screenHigh = glm::max(screenHigh, p);
    depth += d / 4;
  }
  box = glm::vec4(screenLow, screenHigh);
  return true;
}

// Works in screen pixels: projects the word, shrinks it if needed, pushes it inside the safe area
// and then off what it should not hide. Returns the move as a world offset, zero when the word
// cannot be projected.
glm::vec3 WorldSpritePass::FitShout(glm::vec3 origin, glm::vec3 right, glm::vec3 up,
                                    float& unitsPerPixel, const Text& text, int pixels,
                                    const WorldView& view) const {
  const float rim = text._outline / std::max(1.0f, text._fontSize) * static_cast<float>(pixels);
  glm::vec4 box;
  float depth = 0;
  if (!LaidOutBox(origin, right, up, unitsPerPixel, rim, view, box, depth)) return glm::vec3(0);
  glm::vec2 screenLow(box.x, box.y), screenHigh(box.z, box.w);
  // The safe area: the view less a margin, and below the interface along the top (the counters).
  const glm::vec4& e = view.edges;
  // In a view of 720 by 1280 the margin is 28.8 pixels.
  const float margin = 0.04f * std::min(e.z - e.x, e.w - e.y);
  glm::vec4 safe(e.x + margin, e.y + margin, e.z - margin, e.w - margin);
  if (view.interfaceBoxes) {
    for (const glm::vec4& ui : *view.interfaceBoxes) {
      // Only interface boxes lying wholly in the top part count: with the view's top edge at 640,
      // those whose lower edge is above 320. One that shares no column with the word does not
      // lower the limit.
      const bool alongTop = ui.y > e.w * 0.5f;
      const bool over = ui.x < screenHigh.x && ui.z > screenLow.x;
      if (alongTop && over) safe.w = std::min(safe.w, ui.y - margin * 0.5f);
    }
  }
  // A word too big for the area (a close camera) shrinks about its origin to fit, then moves in.
  const glm::vec3 toOrigin = origin - view.cameraPosition;
  // Glyphs are placed relative to the origin, so a smaller unitsPerPixel pulls them towards this
  // point; the box has to shrink about it too.
  const glm::vec2 anchor =
      glm::vec2(glm::dot(toOrigin, view.cameraRight), glm::dot(toOrigin, view.cameraUp)) *
      (view.pixelsPerUnitAtOne / std::max(0.05f, glm::dot(toOrigin, view.cameraForward)));
  const glm::vec2 size = glm::max(screenHigh - screenLow, glm::vec2(1));
  // A word 800 pixels wide in an area 600 wide gives 0.75. The 1 in the list keeps words that fit
  // from being enlarged.
  const float fit =
      std::min({1.0f, (safe.z - safe.x) / size.x, std::max(0.0f, safe.w - safe.y) / size.y});
  if (fit < 1) {
    unitsPerPixel *= std::max(fit, 0.2f);
    screenLow = anchor + (screenLow - anchor) * fit;
    screenHigh = anchor + (screenHigh - anchor) * fit;
  }
  glm::vec2 shift(0);
  // With the safe area's right edge at 331.2, a word that reaches 400 moves by -68.8 pixels.
  if (screenLow.x < safe.x) shift.x = safe.x - screenLow.x;
  if (screenHigh.x > safe.z) shift.x = safe.z - screenHigh.x;
  if (screenLow.y < safe.y) shift.y = safe.y - screenLow.y;
  if (screenHigh.y > safe.w) shift.y = safe.w - screenHigh.y;
  // Then off the landmarks (the trophy) and the figures (a word over a face hides who it is
  // about), within the same area; off the landmarks alone where that leaves no room.
  const glm::vec4 placed(screenLow + shift, screenHigh + shift);
  bool clear = false;
  const glm::vec2 off = MoveClearOf(placed, safe, keepClear_, margin * 0.5f, &clear);
  shift += clear ? off : MoveClearOf(placed, safe, landmarks_, margin * 0.5f);
  // Converts pixels to world units at the word's depth: 50 pixels at depth 4, with 1000 pixels per
  // unit at depth 1, is 0.2 units. The move lies in the camera's plane, so the word keeps its
  // depth and size.
  return (view.cameraRight * shift.x + view.cameraUp * shift.y) * (depth / view.pixelsPerUnitAtOne);
}

// Projects the eight corners of each marked mesh's bounds and keeps the screen rectangle around
// them. Landmarks keep the full rectangle; figures are trimmed and stored in step with
// figureObjects_, so one index serves both lists.
void WorldSpritePass::CollectFigures(const SceneSnapshot& snapshot, const MeshLibrary& meshes,
                                     const WorldView& view) {
  figures_.clear();
  figureObjects_.clear();
  landmarks_.clear();
  for (const MeshItem& item : snapshot.meshes) {
    const MeshLibrary::Mesh& mesh = meshes.Get(item.mesh);
    // Meshes without an object are skipped, as CoversOtherFigure follows the stored pointer to its
    // parent.
    if (!(mesh.figure || mesh.landmark) || !item.object) continue;
    FigureSpot spot{glm::vec2(1e30f), glm::vec2(-1e30f), 0};
    bool inFront = true;
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 local((corner & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                            (corner & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                            (corner & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
      const glm::vec3 offset = glm::vec3(item.world * glm::vec4(local, 1)) - view.cameraPosition;
      const float depth = glm::dot(offset, view.cameraForward);
      // One corner too near the camera drops the whole mesh, since its rectangle would be
      // meaningless.
      if (depth <= 0.3f) {
        inFront = false;
        break;
      }
      const glm::vec2 p =
          glm::vec2(glm::dot(offset, view.cameraRight), glm::dot(offset, view.cameraUp)) *
          (view.pixelsPerUnitAtOne / depth);
      spot.min = glm::min(spot.min, p);
      spot.max = glm::max(spot.max, p);
      spot.depth += depth / 8;
    }
    if (!inFront) continue;
    if (mesh.landmark) {
      landmarks_.emplace_back(spot.min, spot.max);
      continue;
    }
    // A mesh's box is looser than its outline (arms, a cap's peak): the inner part counts.
    const glm::vec2 inset = (spot.max - spot.min) * kFigureBoxInset;
    spot.min += inset;
    spot.max -= inset;
    figures_.push_back(spot);
    figureObjects_.push_back(item.object);
  }
}

bool WorldSpritePass::CoversOtherFigure(const BadgeSpot& spot, const GameObject& label) const {
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    if (!BadgeCoversFigure(spot, figures_[i])) continue;
    // An enemy's own health label stands over its own head: its figure does not hide it.
    const GameObject* group = figureObjects_[i]->Parent();
    bool own = false;
    // Climbs from the label to the root looking for the figure's parent. A label and a mesh under
    // the same enemy node therefore belong together, however deep the label sits. A figure without
    // a parent is nobody's own, so a badge over it is refused.
    for (const GameObject* o = &label; o && group && !own; o = o->Parent()) own = o == group;
    if (!own) return true;
  }
  return false;
}

// Works in two rounds: first each badge is measured, moved and tested on its own, then
// KeepUncoveredBadges picks from the survivors and only those are drawn.
void WorldSpritePass::BuildBadges(const SceneSnapshot& snapshot, const MeshLibrary& meshes,
                                  GlyphAtlas& atlas, const WorldView& view) {
  if (!atlas.HasFont()) return;
  badges_.clear();
  spots_.clear();
  for (const WorldTextItem& item : snapshot.texts) {
    const Text& text = *item.text;
    if (!item.badge || text.GetText().empty() || text.Color().w <= 0 || text._fontSize <= 0)
      continue;
    Badge badge;
    badge.item = &item;
    badge.origin = glm::vec3(item.world[3]);
    const glm::vec3 offset = badge.origin - view.cameraPosition;
    BadgeSpot spot;
    spot.depth = glm::dot(offset, view.cameraForward);
    // Also keeps the division by depth below from blowing up.
    if (spot.depth <= 0.3f) continue;
    if (!BadgeShown(spot.depth)) continue;
    badge.alpha = text.Color().w;
    // Depth plays no part, so a badge is as large far away as it is near: font size 40 at a badge
    // scale of 1 asks for 42 pixels.
    badge.pixels = QuantizeFontPixels(
        std::clamp(text._fontSize * kBadgePixelsPerFontSize * view.badgeScale, 8.0f, 160.0f));
    layout_.Build(atlas, text.GetText(), badge.pixels, 0, TextAlign::Center);
    const float height = static_cast<float>(badge.pixels);
    spot.half = {layout_.Width() * 0.5f + height * kBadgePadX, height * (0.5f + kBadgePadY)};
    // A badge is at least as wide as it is high, so a single digit gets a circle and Pill's ends
    // never cross.
    spot.half.x = std::max(spot.half.x, spot.half.y);
    // The anchor is the badge's bottom edge: the badge sits over its object.
    const float perUnit = view.pixelsPerUnitAtOne / spot.depth;
    spot.centre =
        glm::vec2(glm::dot(offset, view.cameraRight), glm::dot(offset, view.cameraUp)) * perUnit +
        glm::vec2(0, spot.half.y);
    // Off the words drawn in the scene (the rating of a blow over the meter), sideways or up or
    // down, within the view; left out where there is no room.
    const glm::vec4 badgeBox(spot.centre - spot.half, spot.centre + spot.half);
    bool clear = true;
    const glm::vec2 move =
        MoveClearOf(badgeBox, view.edges, words_, kBadgeGap * view.badgeScale, &clear);
    if (!clear) continue;
    spot.centre += move;
    // The world origin follows the screen move, because drawing works from the origin while the
    // tests use spot.centre; the two must agree.
    badge.origin += (view.cameraRight * move.x + view.cameraUp * move.y) / perUnit;
    if (CoversOtherFigure(spot, text.gameObject())) continue;
    if (view.interfaceBoxes && BadgeUnderInterface(spot, *view.interfaceBoxes)) continue;
    // Pushed together, so the indices in shown_ fit both lists.
    badges_.push_back(badge);
    spots_.push_back(spot);
  }
  KeepUncoveredBadges(spots_, kBadgeGap * view.badgeScale, order_, shown_);
  // Counts the overlaps that remain after all the moving; the count changes nothing that is drawn.
  for (const glm::vec4& shout : shouts_)
    for (const glm::vec4& landmark : landmarks_) overlaps_ += BoxesOverlap(shout, landmark) ? 1 : 0;
  for (std::size_t i : shown_) {
    const glm::vec4 box(spots_[i].centre - spots_[i].half, spots_[i].centre + spots_[i].half);
    for (const glm::vec4& word : words_) overlaps_ += BoxesOverlap(box, word) ? 1 : 0;
  }
  // Drawn far to near, over the scene.
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
    const Badge& b = badges_[*it];
    const BadgeSpot& spot = spots_[*it];
    const Text& text = *b.item->text;
    const glm::vec3 tint(text.Color());
    const float rim = kBadgeRim * view.badgeScale;
    // A larger white pill goes under the tinted one and shows as a rim.
    Pill(b.origin, spot, view, spot.half + glm::vec2(rim), glm::vec4(1, 1, 1, 0.95f * b.alpha));
    Pill(b.origin, spot, view, spot.half, glm::vec4(tint * 0.85f, b.alpha));
    // Built again, since layout_ holds whichever text was measured last. The same pixel size gives
    // the same width as the pill was made for.
    layout_.Build(atlas, text.GetText(), b.pixels, 0, TextAlign::Center);
    const float unitsPerPixel = spot.depth / view.pixelsPerUnitAtOne;
    const glm::vec3 centre = b.origin + view.cameraUp * (spot.half.y * unitsPerPixel);
    auto at = [&](float x, float y) {
      return centre + (view.cameraRight * x + view.cameraUp * y) * unitsPerPixel;
    };
    // Dark ink around the white figures keeps them sharp on any tint.
    const float ink = std::max(1.5f, static_cast<float>(b.pixels) * 0.07f);
    static const glm::vec2 kAround[9] = {{-1, 0},       {1, 0},         {0, -1},
                                         {0, 1},        {-0.7f, -0.7f}, {0.7f, -0.7f},
                                         {-0.7f, 0.7f}, {0.7f, 0.7f},   {0, 0}};
    // Eight ink copies around the glyphs come first; the ninth, unshifted, lays the white text on
    // top.
    for (int pass = 0; pass < 9; ++pass) {
      const glm::vec2 shift = kAround[pass] * ink;
      const glm::vec4 c =
          pass < 8 ? glm::vec4(glm::vec3(kBadgeInk), 0.8f * b.alpha) : glm::vec4(1, 1, 1, b.alpha);
      for (const PlacedGlyph& g : layout_.Glyphs()) {
        const GlyphAtlas::Glyph& glyph = *g.glyph;
        const float x0 = g.x + glyph.left + shift.x, x1 = g.x + glyph.right + shift.x;
        const float y0 = g.y + glyph.bottom + shift.y, y1 = g.y + glyph.top + shift.y;
        const glm::vec3 corners[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
        const glm::vec2 uvs[4] = {
            {glyph.u0, glyph.v1}, {glyph.u1, glyph.v1}, {glyph.u1, glyph.v0}, {glyph.u0, glyph.v0}};
        Quad(corners, uvs, c, 1);
      }
    }
  }
}

void WorldSpritePass::Pill(glm::vec3 origin, const BadgeSpot& spot, const WorldView& view,
                           glm::vec2 half, glm::vec4 color) {
  // Two half discs for the ends and a band between them, none overlapping another.
  const float unitsPerPixel = spot.depth / view.pixelsPerUnitAtOne;
  // Uses the badge's own half height, not the half passed in, so the rim and the fill share one
  // centre.
  const glm::vec3 centre = origin + view.cameraUp * (spot.half.y * unitsPerPixel);
  auto at = [&](float x, float y) {
    return centre + (view.cameraRight * x + view.cameraUp * y) * unitsPerPixel;
  };
  // A half size of 68 by 27.2 gives ends of radius 27.2 and a band reaching 40.8 to each side.
  // When inner is 0 the two ends meet as a circle.
  const float r = half.y, inner = half.x - r;
  const glm::vec3 left[4] = {at(-half.x, -r), at(-inner, -r), at(-inner, r), at(-half.x, r)};
  const glm::vec2 leftUv[4] = {{-1, -1}, {0, -1}, {0, 1}, {-1, 1}};
  Quad(left, leftUv, color, 3);
  if (inner > 0) {
    const glm::vec3 band[4] = {at(-inner, -r), at(inner, -r), at(inner, r), at(-inner, r)};
    // With u at 0 the shader's distance is just |v|, so the band has straight edges above and
    // below that line up with the round ends.
    const glm::vec2 bandUv[4] = {{0, -1}, {0, -1}, {0, 1}, {0, 1}};
    Quad(band, bandUv, color, 3);
  }
  const glm::vec3 right[4] = {at(inner, -r), at(half.x, -r), at(half.x, r), at(inner, r)};
  const glm::vec2 rightUv[4] = {{0, -1}, {1, -1}, {1, 1}, {0, 1}};
  Quad(right, rightUv, color, 3);
}

void WorldSpritePass::BuildParticles(const SceneSnapshot& snapshot, const WorldView& view) {
  static const glm::vec2 kDisc[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // The list is rebuilt from each system's settings, age and seed, so no particle state is carried
  // over between calls.
  particles_.clear();
  for (const ParticleItem& item : snapshot.particles) {
    if (item.screenSpace) continue;
    const ParticleSystem& system = *item.system;
    EmitParticles(SettingsOf(system), item.position, system.Age(),
                  ParticleSeed(system.gameObject().Name(), system.PlayCount()), particles_);
  }
  for (const ParticleSprite& p : particles_) {
    // The size is half a side: 0.1 makes a quad 0.2 units wide that faces the camera.
    const glm::vec3 r = view.cameraRight * p.size, u = view.cameraUp * p.size;
    const glm::vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                  p.position - r + u};
    Quad(corners, kDisc, p.color, 2);
  }
}

// Sends all quads gathered so far, for every range, so it must follow the last Build and precede
// the Draws that use them.
void WorldSpritePass::Upload() {
  if (vertices_.empty()) return;
  const std::size_t quads = vertices_.size() / 4;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex));
  // Growing at least twofold keeps reallocations rare: from 1000 bytes, a need of 1200 allocates
  // 2000 and a need of 5000 allocates 5000. The old contents are lost, which does no harm as the
  // whole list is written next.
  if (bytes > vertexCapacity_) {
    vertexCapacity_ = std::max<GLsizeiptr>(bytes, vertexCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, vertexCapacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
  if (quads > indexQuads_) {
    // The index pattern of quads never changes; it only grows.
    indexQuads_ = std::max(quads, indexQuads_ * 2);
    indices_.clear();
    for (std::uint32_t q = 0; q < indexQuads_; ++q) {
      // Quad 2 starts at vertex 8 and yields the indices 8, 9, 10, 8, 10, 11. They are 32 bits
      // wide, as the GL_UNSIGNED_INT in Draw expects.
      std::uint32_t b = q * 4;
      indices_.insert(indices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    // vao_ is still bound here, so this binding stays part of it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)), indices_.data(),
                 GL_STATIC_DRAW);
  }
  glBindVertexArray(0);
}

// Draws one range that Upload has already sent. With overScene the depth test is off for the call
// and switched on again afterwards, whatever it was before. Culling stays off and blending on when
// this returns.
void WorldSpritePass::Draw(const GlyphTexture& glyphs, const glm::mat4& viewProjection, Range range,
                           bool overScene) {
  if (range.count == 0 || !PrepareProgram()) return;
  if (overScene) glDisable(GL_DEPTH_TEST);
  glBindVertexArray(vao_);
  program_.Use();
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  // Sampler unit 0 must match the unit the glyph texture is bound to on the next line.
  glUniform1i(atlas_, 0);
  glyphs.Bind(GL_TEXTURE0);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so the target's coverage adds up properly: half-transparent ink
  // over an opaque pixel leaves 0.5 + 1 * 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The quads are translucent and may overlap, so none may block a later one through the depth
  // buffer.
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the quads slightly towards the viewer, which helps shadows win the depth test against
  // the surface they lie on.
  glPolygonOffset(-1.0f, -2.0f);
  // Each quad has six indices of four bytes, so a range starting at quad 10 begins at byte 240.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count * 6), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(range.first * 6 * sizeof(std::uint32_t)));
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  if (overScene) glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace dt
