"""What the level tools need to know of a tile kind, read from the kind's prefab and the game's
type list (`dicetrail schema`) rather than kept in a hand list: the tile component type a prefab
holds, and which of its fields refer to the level's timing meter (the fights)."""

import json
import os
import subprocess

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TILE_PREFABS = os.path.join(ROOT, "levels", "prefabs", "tiles")
DEFAULT_BINARY = os.path.join(ROOT, "build", "test", "src", "dicetrail")


class TileKinds:
    def __init__(self, binary=DEFAULT_BINARY):
        schema = json.loads(subprocess.run([binary, "schema"], capture_output=True, text=True,
                                           check=True).stdout)
        self.types = {t["type"]: t for t in schema}

    def is_tile(self, type_):
        return type_ == "Tile" or self.types.get(type_, {}).get("base") == "Tile"

    def tile_type(self, prefab):
        """The tile component on the root object of prefabs/tiles/<prefab>.json."""
        with open(os.path.join(TILE_PREFABS, prefab + ".json")) as f:
            doc = json.load(f)
        return next(c["type"] for c in doc["objects"][0]["components"] if self.is_tile(c["type"]))

    def meter_fields(self, type_):
        """The fields of the tile type that refer to a timing meter, in schema order."""
        return [f["name"] for f in self.types[type_]["fields"] if f["type"] == "ref:TapToTime"]
