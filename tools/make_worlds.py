#!/usr/bin/env python3
"""Writes the world prefabs levels/prefabs/worlds/<theme>.json: one object with a TrackScenery
that dresses a level around its track at load (sky, ground, path, scenery). A level refers to
one with a root object {"id": "world", "prefab": "prefabs/worlds/<theme>.json"}. Each entry of
near/tall is (mesh, colour, size): the mesh's white parts take the colour. tile_trees names the
world's kind of the trees that tiles bring (a hazard's tree and its branch)."""

import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels", "prefabs", "worlds")


def c(r, g, b, a=1.0):
    return [r, g, b, a]


THEMES = {
    "meadow": dict(seed=11, sky=c(0.56, 0.82, 1.0), ground=c(0.5, 0.8, 0.36), path=c(0.96, 0.86, 0.62),
                   hill=c(0.4, 0.7, 0.36), cloud=c(1, 1, 1),
                   near=[("shrub", c(0.42, 0.78, 0.32), 1), ("flowers", c(1, 1, 1), 1.3), ("shrub", c(0.3, 0.68, 0.3), 0.9),
                         ("rock", c(1, 1, 1), 0.6)],
                   tall=[("round_tree", c(0.38, 0.78, 0.3), 1), ("round_tree", c(0.55, 0.85, 0.3), 1.1),
                         ("pine", c(0.25, 0.62, 0.36), 1.2), ("cottage", c(1, 0.95, 0.85), 1.1),
                         ("round_tree", c(0.3, 0.7, 0.28), 1.2), ("cottage_blue", c(1, 1, 1), 1.1)]),
    "autumn": dict(seed=23, sky=c(0.72, 0.84, 0.96), ground=c(0.7, 0.72, 0.36), path=c(0.88, 0.74, 0.54),
                   hill=c(0.78, 0.56, 0.3), cloud=c(1, 0.97, 0.92), tile_trees="autumn",
                   near=[("shrub", c(0.95, 0.55, 0.2), 1), ("shrub", c(0.88, 0.32, 0.2), 0.9), ("rock", c(1, 0.95, 0.9), 0.6),
                         ("flowers", c(1, 1, 1), 1.2)],
                   tall=[("round_tree", c(1.0, 0.58, 0.15), 1.1), ("round_tree", c(0.95, 0.32, 0.2), 1),
                         ("round_tree", c(1.0, 0.8, 0.25), 1.2), ("pine", c(0.35, 0.55, 0.3), 1.2),
                         ("cottage", c(0.98, 0.88, 0.72), 1.1)]),
    "desert": dict(seed=37, sky=c(0.98, 0.87, 0.64), ground=c(0.96, 0.82, 0.56), path=c(0.84, 0.6, 0.42),
                   hill=c(0.94, 0.68, 0.44), cloud=c(1, 0.98, 0.94, 0.0), tile_trees="tropical",
                   near=[("rock", c(1.0, 0.78, 0.58), 0.7), ("cactus", c(1, 1, 1), 0.7), ("rock", c(0.95, 0.7, 0.5), 0.5)],
                   tall=[("cactus", c(1, 1, 1), 1.1), ("palm", c(1, 1, 1), 1.1), ("cottage", c(1.0, 0.86, 0.66), 1.1),
                         ("rock", c(1.0, 0.75, 0.55), 1.6)]),
    "snow": dict(seed=41, sky=c(0.5, 0.68, 0.92), ground=c(0.72, 0.79, 0.9), path=c(0.5, 0.56, 0.74),
                 hill=c(0.62, 0.72, 0.87), cloud=c(1, 1, 1), tile_trees="snow",
                 near=[("shrub", c(0.3, 0.55, 0.45), 0.9), ("snowman", c(1, 1, 1), 0.8), ("rock", c(0.52, 0.56, 0.64), 0.6)],
                 tall=[("pine", c(0.28, 0.55, 0.45), 1.2), ("pine", c(0.18, 0.42, 0.36), 1.1),
                       ("pine", c(0.22, 0.48, 0.4), 1.4), ("cottage", c(0.9, 0.5, 0.38), 1.1),
                       ("cottage_blue", c(0.75, 0.35, 0.3), 1.1)]),
    "beach": dict(seed=53, sky=c(0.5, 0.84, 1.0), ground=c(0.98, 0.9, 0.66), path=c(0.78, 0.6, 0.42),
                  water=c(0.25, 0.68, 0.95), water_side=-1,
                  hill=c(0.45, 0.78, 0.45), cloud=c(1, 1, 1), tile_trees="tropical",
                  near=[("parasol", c(1, 0.32, 0.3), 1), ("parasol", c(0.2, 0.6, 1.0), 1), ("rock", c(1, 0.95, 0.88), 0.6),
                        ("shrub", c(0.4, 0.8, 0.4), 0.9)],
                  tall=[("palm", c(1, 1, 1), 1.1), ("palm", c(1, 1, 1), 1.3), ("cottage_blue", c(1, 1, 1), 1.1),
                        ("palm", c(1, 1, 1), 1.2)]),
    "dusk": dict(seed=67, sky=c(0.98, 0.66, 0.58), ground=c(0.42, 0.58, 0.42), path=c(0.94, 0.8, 0.64),
                 hill=c(0.5, 0.42, 0.6), cloud=c(1, 0.82, 0.78),
                 near=[("lamp", c(1, 1, 1), 0.8), ("shrub", c(0.36, 0.56, 0.42), 0.9), ("flowers", c(1, 1, 1), 1.2)],
                 tall=[("round_tree", c(0.32, 0.52, 0.42), 1.1), ("pine", c(0.26, 0.44, 0.4), 1.2),
                       ("cottage", c(0.96, 0.82, 0.76), 1.1), ("lamp", c(1, 1, 1), 1),
                       ("round_tree", c(0.42, 0.5, 0.36), 1.2)]),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, t in THEMES.items():
        fields = {"_seed": t["seed"], "_skyColor": t["sky"], "_groundColor": t["ground"], "_pathColor": t["path"],
                  "_nearMeshes": [m for m, _, _ in t["near"]], "_nearColors": [col for _, col, _ in t["near"]],
                  "_nearScales": [s for _, _, s in t["near"]],
                  "_tallMeshes": [m for m, _, _ in t["tall"]], "_tallColors": [col for _, col, _ in t["tall"]],
                  "_tallScales": [s for _, _, s in t["tall"]],
                  "_hillColor": t["hill"], "_cloudColor": t["cloud"]}
        if "tile_trees" in t:
            fields["_tileTreeMesh"] = "tree_" + t["tile_trees"]
            fields["_tileBranchMesh"] = "branch_" + t["tile_trees"]
        if "water" in t:
            fields["_waterColor"] = t["water"]
            fields["_waterSide"] = t["water_side"]
        comment = ("The %s world: at load its TrackScenery dresses the level around the board's track (sky, "
                   "ground, path, scenery). Written by tools/make_worlds.py." % name)
        world = {"id": "world", "name": "World", "components": [{"type": "TrackScenery", "fields": fields}]}
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            f.write('{\n  "comment": %s,\n  "objects": [\n    %s\n  ]\n}\n' % (json.dumps(comment), json.dumps(world)))


if __name__ == "__main__":
    main()
