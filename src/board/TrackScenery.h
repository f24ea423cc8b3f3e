#pragma once
// Dresses a level's world around its track when the level starts: ground under everything, a
// path under the tiles, and scenery beside the track (small plants close by, trees and houses
// further out, hills on the horizon, clouds overhead), placed from the tiles' positions. The
// placement follows the track, straight or gently turning, keeps clear of the tiles and of what
// the tiles put beside themselves, and is chosen by a hash of the level's own seed, never by the
// game's random numbers, so every load of a level looks the same and the game plays the same.
// It also paints the sky of the level's main camera and gives the tiles' trees the world's kind.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "board/SceneryFootprint.h"
#include "platform/Component.h"

namespace dt {

class TileBase;

class TrackScenery : public Component {
 public:
  void Start() override;

  // How many objects the last dressing made (tests and benchmarks read it).
  int PlacedCount() const { return placed_; }

  static void Describe(TypeBuilder<TrackScenery>& type);

  int _seed = 1;
  glm::vec4 _skyColor{0.55f, 0.8f, 0.98f, 1};
  glm::vec4 _groundColor{0.5f, 0.78f, 0.36f, 1};
  glm::vec4 _pathColor{0.9f, 0.8f, 0.6f, 1};
  // Low scenery near the track and tall scenery further out; a colour per mesh (the mesh's
  // white parts take it).
  std::vector<std::string> _nearMeshes;
  std::vector<glm::vec4> _nearColors;
  std::vector<std::string> _tallMeshes;
  std::vector<glm::vec4> _tallColors;
  std::vector<float> _nearScales;  // a size per mesh (1 if missing)
  std::vector<float> _tallScales;
  glm::vec4 _hillColor{0.4f, 0.7f, 0.35f, 1};
  glm::vec4 _cloudColor{1, 1, 1, 1};  // alpha 0: no clouds
  glm::vec4 _waterColor{0, 0, 0, 0};  // alpha 0: no water
  int _waterSide = -1;                // the side of the track the water lies on: -1 left, 1 right
  float _density = 1;                 // chance scale of every scenery slot
  // The world's own kind of the trees the tiles bring (a hazard's "tree" and its "branch"), so
  // a snowy world has no summer tree; by default the tiles' own.
  std::string _tileTreeMesh = "tree";
  std::string _tileBranchMesh = "branch";

 private:
  void DressTileTrees(const std::vector<TileBase*>& track) const;
  struct Row {
    glm::vec3 centre, forward, right;
    bool clear;  // a tile that reaches far to its sides (a railway, a parked train)
  };
  void Place(const std::string& mesh, glm::vec4 color, glm::vec3 position, float yawDegrees,
             glm::vec3 scale, bool shadow);
  // Whether a thing that reaches `radius` over the ground may stand at `position`, at least
  // `clearance` from every tile's centre.
  [[nodiscard]] bool Free(glm::vec3 position, float clearance, float radius) const;

  std::vector<glm::vec3> tiles_;       // tile centres
  std::vector<glm::vec4> keepOut_;     // xyz centre, w radius: things the tiles placed beside
  std::vector<Footprint> footprints_;  // the ground the tiles and what they put down cover
  int placed_ = 0;
};

}  // namespace dt
