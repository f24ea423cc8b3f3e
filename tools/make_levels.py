#!/usr/bin/env python3
"""Writes the shipped levels: levels/prefabs/level_frame.json (the set-up objects every level
shares), levels/level1.json (the tutorial, laid by hand below) and levels 2 to 30 made by
`dicetrail generate` from the plan below, each aimed at its target chance to win and started with
the power and money of a winner of the level before (`--start-after`, as `dicetrail analyse`
chains the levels); then
levels/build.json (start-up scene first, then the levels in order) and docs/difficulty.svg.

  tools/make_levels.py [--binary build/test/src/dicetrail]
  tools/make_levels.py --six DIR   the six earlier levels, frame plus track (a test copy)

Each scene is the frame instanced as "frame", its world (prefabs/worlds/<theme>.json), its track
under "frame/board", its game service and, on the tutorial level, the tutorial. Tiles are laid
along +z one unit apart, as the board's ReorderTiles lays them."""

import argparse
import json
import math
import os
import subprocess

from tile_kinds import DEFAULT_BINARY, TileKinds

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LEVELS = os.path.join(ROOT, "levels")
THEMES = ["meadow", "autumn", "desert", "snow", "beach", "dusk"]
LEVEL_COUNT = 30
# The order in which tile kinds join the levels; each first shows on an easy level.
NEW_KINDS = {
    1: ["money", "power_up", "bank", "gym", "bandit"],
    2: ["dog", "barbershop", "spinner", "tree_killer"],
    3: ["policemen", "boutique", "train_killer"],
    5: ["train_win"],
}


def target(number):
    """The chance to win (better die, meter skill 0.5) that level `number` aims at: above 0.9 for
    the first three, then a slow fall to 0.55 at the last, with a breather every fifth level."""
    if number <= 3:
        return [0.97, 0.95, 0.93][number - 1]
    fall = 0.90 - (0.90 - 0.55) * (number - 4) / (LEVEL_COUNT - 4)
    return round(fall + (0.08 if number % 5 == 0 and number < LEVEL_COUNT else 0.0), 3)


def length(number):
    return 13 + round(number * 0.95)


def reward(number):
    return 4 + number


def kinds_by(number):
    kinds = []
    for first in sorted(NEW_KINDS):
        if first <= number:
            kinds += NEW_KINDS[first]
    return kinds
FRAME = "frame"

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
    """Everything a level holds besides its track, its game service and its tutorial."""
    return [
        {"id": "camera", "name": "CameraMain", "position": [0, 4.4, -5.3], "rotation": [27, 0, 0],
         "components": [{"type": "CameraMain", "fields": {"_smoothDampTransform": "camera"}},
                        {"type": "SmoothDampTransform"},
                        {"type": "Camera", "fields": {"_fieldOfView": 55}}]},
        {"id": "meter", "prefab": "prefabs/tap_to_time.json", "parent": "camera", "position": [0, 0.5, 2.2],
         "overrides": {"": {"active": False}}},
        {"id": "character", "prefab": "prefabs/character.json", "position": [0, 0, -0.3]},
        # The dice roll in a tray far from the track; a second camera shows it over the level.
        {"id": "dice", "prefab": "prefabs/dice.json", "position": [200, 0, 0],
         "overrides": {"die1": {"active": False}, "die2": {"active": False}}},
        # Steep enough that the whole tray fits the width of an upright phone; it draws no
        # background, so the tray lies over the level.
        {"id": "diceCamera", "name": "DiceCamera", "position": [200, 13.85, -5.13], "rotation": [70, 0, 0],
         "components": [{"type": "Camera", "fields": {"_fieldOfView": 54, "_depth": 1, "_viewport": [0.0, 0.42, 1.0, 0.4],
                                                       "_drawWhileActive": "dice/die1", "_drawsBackground": False}}]},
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
    ] + [
        {"id": "board", "name": "Board", "components": [{"type": "Tiles", "fields": {
            "_boutiqueView": "boutique", "_barbershopView": "barbershop", "_bankView": "bank", "_gymView": "gym",
            "_trainWinView": "train_ticket", "_spinnerView": "spinner", "_cameraMain": "camera"}}]},
    ]


def frame_document(hud_id):
    return {"comment": "The standard level frame: a level instances it as \"frame\" and adds its track "
                       "under \"frame/board\". Written by tools/make_levels.py.",
            "group": True, "objects": frame_objects(hud_id)}


def in_frame(path):
    return FRAME + "/" + path


def prefab_of(kind):
    return "tile" if kind == "tile" else kind + "_tile"


def level(number, layout, hud_id, kinds, theme=None):
    """`kinds`: the game's TileKinds, which say each prefab's tile type and its meter fields."""
    objects = [{"id": FRAME, "prefab": "prefabs/level_frame.json"}]
    if theme:
        objects.append({"id": "world", "prefab": "prefabs/worlds/%s.json" % theme})
    for i, (kind, fields) in enumerate(layout["track"]):
        position, rotation = tile_pose(i)
        fields = dict(fields)
        type_ = kinds.tile_type(prefab_of(kind))
        for field in kinds.meter_fields(type_):
            fields[field] = in_frame("meter")
        entry = {"id": "t%02d" % i, "prefab": "prefabs/tiles/%s.json" % prefab_of(kind),
                 "parent": in_frame("board"), "position": position, "rotation": rotation}
        if fields:
            entry["fields"] = {type_: fields}
        objects.append(entry)
    service = {"_tiles": in_frame("board"), "_character": in_frame("character"), "_menuView": in_frame("menu"),
               "_inGameView": in_frame(hud_id), "_winView": in_frame("win"), "_loseView": in_frame("lose"),
               "_levelReward": layout["reward"]}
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
        if doc.get("group"):
            f.write('  "group": true,\n')
        f.write('  "objects": [\n')
        f.write(",\n".join("    " + json.dumps(o) for o in doc["objects"]))
        f.write("\n  ]\n}\n")


def write_build(folder, count):
    with open(os.path.join(folder, "build.json"), "w") as f:
        json.dump({"scenes": ["startup.json"] + ["level%d.json" % n for n in range(1, count + 1)]}, f, indent=2)
        f.write("\n")


def write_six(folder, hud_id, kinds):
    os.makedirs(folder, exist_ok=True)
    for n, layout in enumerate(TRACKS, start=1):
        dump(os.path.join(folder, "level%d.json" % n), level(n, layout, hud_id, kinds))
    write_build(folder, len(TRACKS))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=DEFAULT_BINARY)
    parser.add_argument("--six", metavar="DIR", help="write the six earlier levels into DIR and stop")
    args = parser.parse_args()
    hud_id = os.environ.get("DICETRAIL_HUD_ID", "hud/hud")
    kinds = TileKinds(args.binary)
    if args.six:
        write_six(args.six, hud_id, kinds)
        return
    dump(os.path.join(LEVELS, "prefabs", "level_frame.json"), frame_document(hud_id))
    # Level 1 is the tutorial, laid by hand: its tiles 2 and 5 steps from the start are safe.
    dump(os.path.join(LEVELS, "level1.json"), level(1, TRACKS[0], hud_id, kinds, THEMES[0]))
    write_build(LEVELS, 1)
    for number in range(2, LEVEL_COUNT + 1):
        command = [args.binary, "generate", "--levels", LEVELS, "--win", str(target(number)),
                   "--length", str(length(number)), "--seed", str(number), "--kinds", ",".join(kinds_by(number)),
                   "--start-after", str(number - 1), "--reward", str(reward(number)),
                   "--theme", THEMES[(number - 1) % len(THEMES)], "--number", str(number),
                   "--out", os.path.join(LEVELS, "level%d.json" % number)]
        result = subprocess.run(command, capture_output=True, text=True)
        print("level %d: %s" % (number, result.stderr.strip()))
        if result.returncode != 0:
            raise SystemExit("level %d missed its target" % number)
        write_build(LEVELS, number)
    os.makedirs(os.path.join(ROOT, "docs"), exist_ok=True)
    subprocess.run([args.binary, "analyse", LEVELS, "--svg", os.path.join(ROOT, "docs", "difficulty.svg")],
                   check=True)


if __name__ == "__main__":
    main()
