#!/usr/bin/env python3
"""Writes the shipped level scenes (levels/level*.json) and levels/build.json from the track
lists below. Each scene is the same frame (camera rig, character, HUD, screens, dialogs, dice,
meter) around its own track of tile prefabs. Edit a track here and run the script again; the
JSON it writes is what the game loads. Tiles are laid along +z (see the board's ReorderTiles)
one unit apart."""

import json
import math
import os

LEVELS = os.path.join(os.path.dirname(__file__), "..", "levels")

# Each track entry: (prefab kind, {component fields}). The first tile is where the figure
# starts; the last must be the goal.
TRACKS = [
    # Level 1: the tutorial. Tiles 2 and 5 steps from the start must not end the level.
    dict(reward=5, tutorial=True, track=[
        ("tile", {}), ("money", {"_minValue": 1, "_maxValue": 4}), ("power_up", {"_minValue": 1, "_maxValue": 3}),
        ("tile", {}), ("money", {}), ("bank", {"_prizeMin": 2, "_prizeMax": 5}),
        ("power_up", {}), ("gym", {"_prize": 2, "_upgradeCost": 3}), ("bandit", {"_health": 2}),
        ("money", {}), ("tile", {}), ("win", {})]),
    dict(reward=6, track=[
        ("tile", {}), ("money", {}), ("power_up", {}), ("dog", {"_health": 3}), ("tile", {}),
        ("barbershop", {}), ("money", {}), ("spinner", {}), ("tree_killer", {}), ("power_up", {}),
        ("bank", {"_prizeMin": 3, "_prizeMax": 7}), ("money", {}), ("policemen", {"_health": 6, "_moneyPenalti": 3}),
        ("tile", {}), ("gym", {"_prize": 3, "_upgradeCost": 4}), ("money", {}), ("win", {})]),
    dict(reward=8, track=[
        ("tile", {}), ("power_up", {}), ("money", {}), ("boutique", {}), ("tile", {}),
        ("train_killer", {}), ("money", {}), ("bandit", {"_health": 6}), ("power_up", {}),
        ("train_win", {"_ticketCost": 12}), ("money", {}), ("tile", {}), ("spinner", {"_maxPower": 5, "_minPower": 3, "_maxMoney": 6, "_minMoney": 3}),
        ("tree_killer", {}), ("gym", {"_prize": 3, "_upgradeCost": 5}), ("money", {}), ("dog", {"_health": 8}),
        ("power_up", {}), ("bank", {"_prizeMin": 4, "_prizeMax": 9}), ("money", {}), ("win", {})]),
    dict(reward=10, track=[
        ("tile", {}), ("money", {}), ("power_up", {}), ("policemen", {"_health": 10, "_moneyPenalti": 6}),
        ("money", {}), ("barbershop", {}), ("tile", {}), ("train_killer", {}), ("power_up", {}),
        ("money", {}), ("bandit", {"_health": 10}), ("spinner", {}), ("tile", {}), ("tree_killer", {}),
        ("money", {"_minValue": 3, "_maxValue": 12}), ("gym", {"_prize": 4, "_upgradeCost": 6}), ("boutique", {}),
        ("power_up", {}), ("dog", {"_health": 12}), ("train_win", {"_ticketCost": 18}), ("money", {}),
        ("train_killer", {}), ("bank", {"_prizeMin": 5, "_prizeMax": 11}), ("power_up", {}), ("win", {})]),
    dict(reward=12, track=[
        ("tile", {}), ("power_up", {}), ("money", {}), ("tree_killer", {}), ("bandit", {"_health": 12}),
        ("money", {}), ("gym", {"_prize": 4, "_upgradeCost": 6}), ("tile", {}), ("train_killer", {}),
        ("power_up", {"_minValue": 2, "_maxValue": 8}), ("spinner", {"_maxPower": 6, "_minPower": 4, "_maxMoney": 8, "_minMoney": 4}),
        ("money", {}), ("policemen", {"_health": 14, "_moneyPenalti": 8}), ("barbershop", {}), ("tile", {}),
        ("dog", {"_health": 14}), ("money", {"_minValue": 3, "_maxValue": 12}), ("tree_killer", {}),
        ("bank", {"_prizeMin": 6, "_prizeMax": 12}), ("power_up", {}), ("boutique", {}), ("money", {}),
        ("train_killer", {}), ("train_win", {"_ticketCost": 24}), ("bandit", {"_health": 16}), ("power_up", {}),
        ("money", {}), ("win", {})]),
    dict(reward=15, track=[
        ("tile", {}), ("money", {}), ("power_up", {}), ("dog", {"_health": 14}), ("tree_killer", {}),
        ("money", {"_minValue": 3, "_maxValue": 12}), ("gym", {"_prize": 5, "_upgradeCost": 8}), ("train_killer", {}),
        ("power_up", {"_minValue": 2, "_maxValue": 8}), ("bandit", {"_health": 16}), ("spinner", {}), ("money", {}),
        ("tile", {}), ("tree_killer", {}), ("policemen", {"_health": 18, "_moneyPenalti": 10}), ("barbershop", {}),
        ("power_up", {}), ("money", {}), ("train_killer", {}), ("boutique", {}), ("bank", {"_prizeMin": 8, "_prizeMax": 15}),
        ("dog", {"_health": 18}), ("money", {"_minValue": 4, "_maxValue": 14}), ("tree_killer", {}), ("power_up", {}),
        ("train_win", {"_ticketCost": 30}), ("gym", {"_prize": 6, "_upgradeCost": 10}), ("bandit", {"_health": 22}),
        ("money", {}), ("power_up", {}), ("tile", {}), ("win", {})]),
]

TYPE_OF = {
    "tile": "Tile", "money": "MoneyTile", "power_up": "PowerUpTile", "bandit": "BanditTile", "dog": "DogTile",
    "policemen": "PolicemenTile", "train_killer": "TrainKillerTile", "tree_killer": "TreeKillerTile",
    "win": "WinTile", "bank": "BankTile", "gym": "GymTile", "barbershop": "BarbershopTile",
    "boutique": "BoutiqueTile", "spinner": "SpinnerTile", "train_win": "TrainWinTile",
}
FIGHTS = {"bandit", "dog", "policemen"}
# The world around the track: level i is dressed in THEMES[(i - 1) % 6] (levels/prefabs/worlds).
THEMES = ["meadow", "autumn", "desert", "snow", "beach", "dusk"]
SPACING = 1.0
SWING = 0.0


def clean(v):
    v = round(v, 4)
    return int(v) if v == int(v) else v


def tile_pose(i):
    x = SWING * math.sin(i * 0.32)
    z = i * SPACING
    dx = SWING * 0.32 * math.cos(i * 0.32)
    yaw = math.degrees(math.atan2(dx, SPACING))
    return [clean(x), 0, clean(z)], [0, clean(yaw), 0]


def frame_objects(hud_id):
    """Everything a level holds besides its track."""
    return [
        {"id": "camera", "name": "CameraMain", "position": [0, 6, -5], "rotation": [40, 0, 0],
         "components": [{"type": "CameraMain", "fields": {"_smoothDampTransform": "camera"}},
                        {"type": "SmoothDampTransform"},
                        {"type": "Camera", "fields": {"_fieldOfView": 55}}]},
        {"id": "meter", "prefab": "prefabs/tap_to_time.json", "parent": "camera", "position": [0, 0.5, 2.2],
         "overrides": {"": {"active": False}}},
        {"id": "character", "prefab": "prefabs/character.json", "position": [0, 0, -0.3]},
        # The dice roll in a tray far from the track; a second camera shows it over the level.
        {"id": "dice", "prefab": "prefabs/dice.json", "position": [200, 0, 0],
         "overrides": {"die1": {"active": False}, "die2": {"active": False}}},
        {"id": "diceCamera", "name": "DiceCamera", "position": [200, 13, -7.5], "rotation": [60, 0, 0],
         "components": [{"type": "Camera", "fields": {"_fieldOfView": 50, "_depth": 1, "_viewport": [0.0, 0.3, 1.0, 0.42],
                                                       "_drawWhileActive": "dice/die1"}}]},
        {"id": "ui", "name": "UI", "components": [{"type": "Canvas", "fields": {"_sortOrder": 0}}]},
        {"id": "hud", "prefab": "prefabs/hud.json", "parent": "ui",
         "overrides": {"picker": {"fields": {"DicePicker": {"_diceCube1": "dice/die1", "_diceCube2": "dice/die2"}}}}},
        {"id": "settings", "prefab": "prefabs/screens/settings.json", "parent": "ui"},
        {"id": "menu", "prefab": "prefabs/screens/menu_view.json", "parent": "ui"},
        {"id": "win", "prefab": "prefabs/screens/win_view.json", "parent": "ui"},
        {"id": "lose", "prefab": "prefabs/screens/lose_view.json", "parent": "ui"},
    ] + [
        {"id": name, "prefab": "prefabs/dialogs/%s.json" % name,
         "fields": {"Canvas": {"_sortOrder": 10}, **({view: {"_inGameView": hud_id}} if view else {})}}
        for name, view in [("bank", "BankView"), ("gym", "GymView"), ("barbershop", "BarbershopView"),
                           ("boutique", "BoutiqueView"), ("spinner", "SpinnerView"), ("train_ticket", None)]
    ]


def level(number, layout, hud_id):
    objects = frame_objects(hud_id)
    objects.append({"id": "world", "prefab": "prefabs/worlds/%s.json" % THEMES[(number - 1) % len(THEMES)]})
    objects.append({"id": "board", "name": "Board", "components": [{"type": "Tiles", "fields": {
        "_boutiqueView": "boutique", "_barbershopView": "barbershop", "_bankView": "bank", "_gymView": "gym",
        "_trainWinView": "train_ticket", "_spinnerView": "spinner", "_cameraMain": "camera"}}]})
    for i, (kind, fields) in enumerate(layout["track"]):
        position, rotation = tile_pose(i)
        fields = dict(fields)
        if kind in FIGHTS:
            fields["_tapToTime"] = "meter"
        entry = {"id": "t%02d" % i, "prefab": "prefabs/tiles/%s_tile.json" % kind if kind != "tile" else "prefabs/tiles/tile.json",
                 "parent": "board", "position": position, "rotation": rotation}
        if fields:
            entry["fields"] = {TYPE_OF[kind]: fields}
        objects.append(entry)
    service = {"_tiles": "board", "_character": "character", "_menuView": "menu", "_inGameView": hud_id,
               "_winView": "win", "_loseView": "lose", "_levelReward": layout["reward"]}
    if layout.get("tutorial"):
        objects.append({"id": "tutorial", "name": "Tutorial", "components": [{"type": "TutorialScenario"}]})
        service["_tutorialScenario"] = "tutorial"
    objects.append({"id": "game", "name": "GameService", "components": [{"type": "GameService", "fields": service}]})
    return {"comment": "Level %d. Written by tools/make_levels.py from its track list." % number, "objects": objects}


def dump(path, doc):
    with open(path, "w") as f:
        f.write("{\n")
        if "comment" in doc:
            f.write('  "comment": %s,\n' % json.dumps(doc["comment"]))
        f.write('  "objects": [\n')
        f.write(",\n".join("    " + json.dumps(o) for o in doc["objects"]))
        f.write("\n  ]\n}\n")


def main():
    hud_id = os.environ.get("DICETRAIL_HUD_ID", "hud/hud")
    scenes = ["startup.json"]
    for n, layout in enumerate(TRACKS, start=1):
        name = "level%d.json" % n
        dump(os.path.join(LEVELS, name), level(n, layout, hud_id))
        scenes.append(name)
    with open(os.path.join(LEVELS, "build.json"), "w") as f:
        json.dump({"scenes": scenes}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
