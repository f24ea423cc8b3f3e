# Generates the tile, dialog and meter prefabs of the encounters and offers.
import json, math, os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'levels', 'prefabs')

def color(r, g, b, a=1.0):
    return [r, g, b, a]

class Prefab:
    def __init__(self, comment=None):
        self.objects = []
        self.comment = comment
    def add(self, id, parent=None, name=None, pos=None, rot=None, scale=None, active=None, comps=None, prefab=None, fields=None):
        o = {"id": id}
        if name: o["name"] = name
        if parent: o["parent"] = parent
        if active is not None: o["active"] = active
        if pos is not None: o["position"] = [round(v, 4) for v in (list(pos) + [0, 0, 0])[:3]]
        if rot is not None: o["rotation"] = [round(v, 4) for v in rot]
        if scale is not None: o["scale"] = [round(v, 4) for v in scale]
        if prefab:
            o["prefab"] = prefab
            if fields: o["fields"] = fields
        else:
            if comps: o["components"] = comps
        self.objects.append(o)
        return id
    def write(self, path):
        doc = {}
        if self.comment: doc["comment"] = self.comment
        doc["objects"] = self.objects
        full = os.path.join(ROOT, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        lines = ['{']
        if self.comment:
            lines.append('  "comment": %s,' % json.dumps(self.comment))
        lines.append('  "objects": [')
        body = [('    ' + json.dumps(o)) for o in self.objects]
        lines.append(',\n'.join(body))
        lines.append('  ]')
        lines.append('}')
        with open(full, 'w') as f:
            f.write('\n'.join(lines) + '\n')

def C(type, enabled=None, **fields):
    c = {"type": type}
    if enabled is not None: c["enabled"] = enabled
    if fields: c["fields"] = fields
    return c

def mesh(m, col, shadow=None):
    f = {"_mesh": m, "_color": col}
    if shadow is not None: f["_shadow"] = shadow
    return C("MeshRenderer", **f)

def particles(col, count=16, speed=2.0, lifetime=0.8, size=0.15, loop=False):
    return C("ParticleSystem", _count=count, _color=col, _speed=speed, _lifetime=lifetime, _size=size, _loop=loop)

def world_text(text, col, size=35):
    return C("WorldText", _text=text, _fontSize=size, _color=col)

GOLD = color(1.0, 0.8, 0.15)
WHITE = color(1, 1, 1)
DARK = color(0.15, 0.15, 0.18)
SKIN = color(0.96, 0.78, 0.62)
RED = color(0.9, 0.15, 0.15)

def tile(kind, slab_color, comment=None, **fields):
    p = Prefab(comment)
    comps = [C(kind, **fields) if fields else C(kind), mesh("tile", slab_color)]
    p.add("tile", name=kind, comps=comps)
    return p

def fx(p, id, parent, col, pos, **kw):
    return p.add(id, parent=parent, pos=pos, active=False, comps=[particles(col, **kw)])

# ---------------------------------------------------------------- tiles
def plain():
    p = Prefab()
    p.add("tile", name="Tile", comps=[C("Tile"), mesh("tile", color(0.78, 0.8, 0.74))])
    p.write("tiles/tile.json")

def money():
    p = tile("MoneyTile", color(0.98, 0.88, 0.45), _money="coin", _moneyIcon="moneyIcon", _smoke="smoke", _moneyCount="amount")
    p.add("coin", "tile", pos=[0.27, 0.33, 0.1], comps=[
        C("Animator", enabled=False, _triggers=[], _initialState="Spin")])
    p.add("coinFace", "coin", rot=[90, 0, 0], scale=[0.42, 0.06, 0.42], comps=[mesh("cylinder", GOLD, True)])
    p.add("coinRim", "coin", rot=[90, 0, 0], scale=[0.38, 0.38, 0.38], comps=[mesh("torus", color(0.85, 0.6, 0.05))])
    p.add("moneyIcon", "tile", pos=[0.27, 0.33, 0.1], active=False, rot=[90, 0, 0], scale=[0.34, 0.05, 0.34], comps=[mesh("cylinder", GOLD)])
    fx(p, "smoke", "tile", color(0.85, 0.85, 0.85, 0.8), [0.27, 0.2, 0.1], count=20, speed=1.2, lifetime=0.9, size=0.2)
    p.add("amount", "tile", pos=[0.27, 0.75, 0.1], comps=[world_text("", GOLD, 40)])
    p.write("tiles/money_tile.json")

def dumbbell(p, id, parent, pos, active=None, scale=1.0, comps=None, rot=None):
    p.add(id, parent, pos=pos, rot=rot, active=active, scale=[scale] * 3, comps=comps)
    p.add(id + "Bar", id, rot=[0, 0, 90], scale=[0.06, 0.28, 0.06], comps=[mesh("cylinder", color(0.7, 0.7, 0.75))])
    for side, x in (("L", -0.2), ("R", 0.2)):
        p.add(id + "Weight" + side, id, pos=[x, 0, 0], rot=[0, 0, 90], scale=[0.22, 0.07, 0.22], comps=[mesh("cylinder", DARK, True)])

def power_up():
    p = tile("PowerUpTile", color(0.55, 0.78, 0.98), _dumbBell="dumbBell", _dumbBellIcon="dumbBellIcon", _smoke="smoke", _powerCount="amount")
    dumbbell(p, "dumbBell", "tile", [0.28, 0.3, 0.1], rot=[0, 90, 0], scale=1.15, comps=[C("Animator", enabled=False, _triggers=[], _initialState="Collect")])
    dumbbell(p, "dumbBellIcon", "tile", [0.28, 0.3, 0.1], rot=[0, 90, 0], active=False, scale=0.9)
    fx(p, "smoke", "tile", color(0.85, 0.85, 0.85, 0.8), [0.28, 0.2, 0.1], count=20, speed=1.2, lifetime=0.9, size=0.2)
    p.add("amount", "tile", pos=[0.28, 0.72, 0.1], comps=[world_text("", color(0.2, 0.45, 0.95), 40)])
    p.write("tiles/power_up_tile.json")

FIGHT_COMMENT = ("{kind}._tapToTime is left empty here: the timing meter is a scene object of "
                 "the level (levels/prefabs/tap_to_time.json), outside the tile. Set it on the "
                 "instance: \"fields\": {{\"{kind}\": {{\"_tapToTime\": \"<id of the meter>\"}}}}. "
                 "The board hands the tile the camera rig's transform.")

def health_canvas(p, y=1.4, x=0.3):
    p.add("canvas", "tile", pos=[x, y, 0.2], comps=[])
    p.add("heart", "canvas", pos=[-0.2, 0.05, 0], scale=[0.12, 0.12, 0.12], comps=[mesh("sphere", RED)])
    p.add("healthText", "canvas", pos=[0.05, 0, 0], comps=[world_text("", RED, 35)])

def person(p, id, parent, pos, body, head=SKIN, hat=None, scale=1.0):
    p.add(id, parent, pos=pos, scale=[scale] * 3)
    for side, x in (("L", -0.06), ("R", 0.06)):
        p.add(id + "Leg" + side, id, pos=[x, 0.12, 0], scale=[0.18, 0.24, 0.18], comps=[mesh("capsule", DARK)])
    p.add(id + "Body", id, pos=[0, 0.37, 0], scale=[0.42, 0.3, 0.32], comps=[mesh("capsule", body, True)])
    for side, x in (("L", -0.14), ("R", 0.14)):
        p.add(id + "Arm" + side, id, pos=[x, 0.38, 0], scale=[0.12, 0.24, 0.12], comps=[mesh("capsule", body)])
    p.add(id + "Head", id, pos=[0, 0.6, 0], scale=[0.16, 0.16, 0.16], comps=[mesh("sphere", head)])
    return id

def bandit():
    p = tile("BanditTile", color(0.72, 0.55, 0.5), FIGHT_COMMENT.format(kind="BanditTile"),
             _health=2, _moveTime=1.0, _tapToTime=None, _healthText="healthText", _banditAnimator="bandit",
             _hitFx="hitFx", _hitedFx="hitedFx", _canvas="canvas")
    # Beside the character's spot, turned toward it, so the close camera sees both.
    p.add("bandit", "tile", pos=[0.3, 0.05, 0.2], rot=[0, 212, 0], comps=[
        C("Animator", _triggers=["FallDown", "Kick"], _clips=["FallDown", "Kick"], _initialState="Idle")])
    person(p, "banditFigure", "bandit", [0, 0, 0], color(0.2, 0.2, 0.25), scale=1.6)
    p.add("banditMask", "banditFigure", pos=[0, 0.62, -0.075], scale=[0.17, 0.04, 0.03], comps=[mesh("cube", DARK)])
    p.add("banditStripe", "banditFigure", pos=[0, 0.4, -0.08], scale=[0.2, 0.03, 0.02], comps=[mesh("cube", WHITE)])
    p.add("banditCap", "banditFigure", pos=[0, 0.7, 0], scale=[0.17, 0.05, 0.17], comps=[mesh("cylinder", color(0.6, 0.1, 0.1))])
    fx(p, "hitFx", "tile", color(1.0, 0.6, 0.1), [0.1, 0.7, -0.1], count=18, speed=2.5, lifetime=0.5, size=0.1)
    fx(p, "hitedFx", "tile", color(1.0, 1.0, 0.6), [0.3, 0.8, 0.2], count=14, speed=1.8, lifetime=0.7, size=0.12)
    health_canvas(p)
    p.write("tiles/bandit_tile.json")

def dog():
    p = tile("DogTile", color(0.62, 0.78, 0.45), FIGHT_COMMENT.format(kind="DogTile"),
             _tapToTime=None, _health=0, _moveTime=1.0, _canvas="canvas", _healthText="healthText",
             _animator="dog", _hitedFx="hitedFx", _hitFx="hitFx")
    brown = color(0.55, 0.35, 0.18)
    p.add("dog", "tile", pos=[0.3, 0.05, 0.15], rot=[0, 212, 0], scale=[1.8, 1.8, 1.8], comps=[
        C("Animator", _triggers=["Fall", "Bite"], _clips=["Fall", "Bite"], _initialState="Idle")])
    p.add("dogBody", "dog", pos=[0, 0.22, 0.02], rot=[90, 0, 0], scale=[0.36, 0.34, 0.36], comps=[mesh("capsule", brown, True)])
    p.add("dogHead", "dog", pos=[0, 0.33, -0.18], scale=[0.15, 0.14, 0.15], comps=[mesh("sphere", brown)])
    p.add("dogSnout", "dog", pos=[0, 0.31, -0.24], scale=[0.07, 0.06, 0.08], comps=[mesh("cube", color(0.3, 0.2, 0.1))])
    for side, x in (("L", -0.05), ("R", 0.05)):
        p.add("dogEar" + side, "dog", pos=[x, 0.43, -0.15], scale=[0.05, 0.07, 0.05], comps=[mesh("cone", color(0.35, 0.22, 0.1))])
    for name, x, z in (("FL", -0.05, -0.08), ("FR", 0.05, -0.08), ("BL", -0.05, 0.12), ("BR", 0.05, 0.12)):
        p.add("dogLeg" + name, "dog", pos=[x, 0.08, z], scale=[0.045, 0.16, 0.045], comps=[mesh("cylinder", brown)])
    p.add("dogTail", "dog", pos=[0, 0.3, 0.2], rot=[-40, 0, 0], scale=[0.03, 0.14, 0.03], comps=[mesh("cylinder", brown)])
    fx(p, "hitFx", "tile", color(0.9, 0.1, 0.1), [0.1, 0.45, -0.15], count=18, speed=2.2, lifetime=0.5, size=0.1)
    fx(p, "hitedFx", "tile", color(1.0, 1.0, 0.6), [0.3, 0.6, 0.15], count=14, speed=1.8, lifetime=0.7, size=0.12)
    health_canvas(p, 1.05)
    p.write("tiles/dog_tile.json")

def policemen():
    p = tile("PolicemenTile", color(0.6, 0.68, 0.9), FIGHT_COMMENT.format(kind="PolicemenTile"),
             _tapToTime=None, _health=0, _moneyPenalti=0, _moveTime=1.0, _healthText="healthText",
             _police="police", _hitFx="hitFx", _hitedFx="hitedFx", _particlePay="particlePay", _canvas="canvas")
    blue = color(0.12, 0.2, 0.55)
    p.add("police", "tile", pos=[0, 0.05, 0.2], rot=[0, 180, 0], comps=[
        C("Animator", _triggers=["FallDown", "Kick"], _clips=["FallDown", "Kick"], _initialState="Idle")])
    for i, x in ((1, -0.28), (2, 0.28)):
        fig = person(p, "officer%d" % i, "police", [x, 0, 0], blue, scale=1.45)
        p.add(fig + "Cap", fig, pos=[0, 0.7, 0], scale=[0.18, 0.06, 0.18], comps=[mesh("cylinder", color(0.05, 0.08, 0.25))])
        p.add(fig + "Visor", fig, pos=[0, 0.68, -0.09], scale=[0.12, 0.015, 0.06], comps=[mesh("cube", DARK)])
        p.add(fig + "Badge", fig, pos=[-0.05, 0.42, -0.09], scale=[0.04, 0.04, 0.01], comps=[mesh("cube", GOLD)])
    fx(p, "hitFx", "tile", color(1.0, 0.6, 0.1), [0, 0.7, -0.1], count=18, speed=2.5, lifetime=0.5, size=0.1)
    fx(p, "hitedFx", "tile", color(1.0, 1.0, 0.6), [0, 0.8, 0.2], count=14, speed=1.8, lifetime=0.7, size=0.12)
    fx(p, "particlePay", "tile", GOLD, [0, 0.9, -0.1], count=24, speed=1.5, lifetime=1.0, size=0.1)
    health_canvas(p, 1.4, 0.0)
    p.write("tiles/policemen_tile.json")

def train_killer():
    p = tile("TrainKillerTile", color(0.55, 0.55, 0.55), _trainView="train", _hittedFx="hittedFx")
    steel = color(0.75, 0.75, 0.8)
    for side, z in (("A", -0.12), ("B", 0.12)):
        p.add("rail" + side, "tile", pos=[0, 0.07, z], scale=[14, 0.04, 0.04], comps=[mesh("cube", steel)])
    for i in range(-6, 7):
        p.add("sleeper%d" % (i + 6), "tile", pos=[i * 0.5, 0.05, 0], scale=[0.1, 0.03, 0.4], comps=[mesh("cube", color(0.4, 0.28, 0.16))])
    p.add("crossing", "tile", pos=[0.42, 0, 0.42])
    p.add("crossingPole", "crossing", pos=[0, 0.35, 0], scale=[0.04, 0.35, 0.04], comps=[mesh("cylinder", WHITE)])
    for side, a in (("A", 45), ("B", -45)):
        p.add("crossingBar" + side, "crossing", pos=[0, 0.62, 0], rot=[0, 0, a], scale=[0.3, 0.05, 0.02], comps=[mesh("cube", RED)])
    # The train waits off the track and runs along its forward (+x of the tile) once started.
    p.add("train", "tile", pos=[-8, 0.1, 0], rot=[0, 90, 0], comps=[C("TrainView", _speed=10.0)])
    p.add("trainBody", "train", pos=[0, 0.25, 0], scale=[0.4, 0.35, 1.6], comps=[mesh("cube", color(0.85, 0.2, 0.15), True)])
    p.add("trainCab", "train", pos=[0, 0.52, -0.45], scale=[0.38, 0.2, 0.5], comps=[mesh("cube", DARK)])
    p.add("trainNose", "train", pos=[0, 0.22, 0.85], rot=[90, 0, 0], scale=[0.35, 0.15, 0.3], comps=[mesh("cylinder", DARK)])
    p.add("trainLamp", "train", pos=[0, 0.35, 0.95], scale=[0.1, 0.1, 0.05], comps=[mesh("sphere", color(1, 1, 0.6))])
    fx(p, "hittedFx", "tile", color(1.0, 0.9, 0.3), [0, 0.4, -0.3], count=30, speed=3.0, lifetime=0.6, size=0.12)
    p.write("tiles/train_killer_tile.json")

def tree_killer():
    p = tile("TreeKillerTile", color(0.45, 0.7, 0.35), _branchRigitbody="branch", _hittedFx="hittedFx")
    bark = color(0.45, 0.3, 0.15)
    leaves = color(0.2, 0.55, 0.2)
    p.add("trunk", "tile", pos=[0.38, 0.55, 0.2], scale=[0.14, 0.55, 0.14], comps=[mesh("cylinder", bark, True)])
    p.add("crown", "tile", pos=[0.38, 1.25, 0.2], scale=[0.6, 0.5, 0.6], comps=[mesh("sphere", leaves, True)])
    # The branch hangs over where the character stands and falls when physics takes it over.
    p.add("branch", "tile", pos=[0.05, 1.15, -0.2], comps=[
        C("RigidBody", _isKinematic=True, _mass=1.0, _halfExtents=[0.3, 0.05, 0.05])])
    p.add("branchWood", "branch", rot=[0, 0, 90], scale=[0.08, 0.3, 0.08], comps=[mesh("cylinder", bark)])
    p.add("branchLeaves", "branch", pos=[-0.25, 0.04, 0], scale=[0.22, 0.16, 0.22], comps=[mesh("sphere", leaves)])
    fx(p, "hittedFx", "tile", color(0.35, 0.7, 0.25), [0, 0.5, -0.3], count=24, speed=2.0, lifetime=0.7, size=0.1)
    p.write("tiles/tree_killer_tile.json")

def win():
    p = tile("WinTile", color(0.98, 0.85, 0.3), _particleSystem="confetti")
    # An upright golden ring over the goal, a chequered flag beside it.
    p.add("arch", "tile", pos=[0, 0.47, 0.3], rot=[90, 0, 0], scale=[0.95, 0.95, 0.95], comps=[mesh("torus", GOLD, True)])
    p.add("pole", "tile", pos=[0.4, 0.65, 0.0], scale=[0.04, 1.3, 0.04], comps=[mesh("cylinder", WHITE)])
    for i in range(3):
        for j in range(2):
            p.add("flag%d%d" % (i, j), "tile", pos=[0.48 + 0.1 * i, 1.2 - 0.1 * j, 0.0], scale=[0.1, 0.1, 0.02],
                  comps=[mesh("cube", DARK if (i + j) % 2 == 0 else WHITE)])
    p.add("cup", "tile", pos=[-0.3, 0.2, 0.25], scale=[0.2, 0.25, 0.2], comps=[mesh("cone", GOLD, True)])
    p.add("cupTop", "tile", pos=[-0.3, 0.36, 0.25], rot=[0, 0, 0], scale=[0.3, 0.3, 0.3], comps=[mesh("torus", GOLD)])
    p.add("confetti", "tile", pos=[0, 0.8, 0.2], active=False, comps=[
        particles(color(1.0, 0.4, 0.8), count=40, speed=2.5, lifetime=1.5, size=0.08, loop=True)])
    p.write("tiles/win_tile.json")

def bank():
    p = tile("BankTile", color(0.75, 0.9, 0.75), _prizeMin=1, _prizeMax=2)
    p.add("prop", "tile", pos=[0.08, 0, 0.1], scale=[1.15, 1.15, 1.15])
    stone = color(0.93, 0.92, 0.88)
    p.add("base", "prop", pos=[0, 0.08, 0.2], scale=[0.7, 0.08, 0.45], comps=[mesh("cube", stone, True)])
    for i, x in enumerate((-0.24, -0.08, 0.08, 0.24)):
        p.add("column%d" % i, "prop", pos=[x, 0.35, 0.05], scale=[0.06, 0.2, 0.06], comps=[mesh("cylinder", stone)])
    p.add("hall", "prop", pos=[0, 0.35, 0.28], scale=[0.6, 0.4, 0.3], comps=[mesh("cube", color(0.85, 0.84, 0.8))])
    p.add("roof", "prop", pos=[0, 0.65, 0.2], scale=[0.72, 0.18, 0.45], comps=[mesh("wedge", color(0.6, 0.6, 0.65))])
    p.add("sign", "prop", pos=[0, 0.66, 0.0], rot=[90, 0, 0], scale=[0.12, 0.02, 0.12], comps=[mesh("cylinder", GOLD)])
    p.write("tiles/bank_tile.json")

def gym():
    p = tile("GymTile", color(0.98, 0.65, 0.35), _prize=1, _upgradeCost=1)
    p.add("prop", "tile", pos=[0.05, 0, 0.05], scale=[1.2, 1.2, 1.2])
    p.add("bench", "prop", pos=[0, 0.15, 0.2], scale=[0.18, 0.06, 0.5], comps=[mesh("cube", color(0.2, 0.2, 0.2), True)])
    for i, z in enumerate((0.0, 0.4)):
        p.add("benchLeg%d" % i, "prop", pos=[0, 0.07, z], scale=[0.05, 0.07, 0.05], comps=[mesh("cylinder", color(0.6, 0.6, 0.6))])
    for i, y in enumerate((0.25, 0.5)):
        p.add("rack%d" % i, "prop", pos=[0.35, y, 0.25], scale=[0.04, 0.04, 0.4], comps=[mesh("cube", color(0.6, 0.6, 0.6))])
    p.add("rackPost", "prop", pos=[0.35, 0.3, 0.45], scale=[0.04, 0.3, 0.04], comps=[mesh("cylinder", color(0.6, 0.6, 0.6))])
    dumbbell(p, "weights", "tile", [0.0, 0.55, 0.2], scale=1.2)
    p.write("tiles/gym_tile.json")

def barbershop():
    p = tile("BarbershopTile", color(0.95, 0.75, 0.8))
    p.add("prop", "tile", pos=[0.05, 0, 0.05], scale=[1.2, 1.2, 1.2])
    p.add("pole", "prop", pos=[0.3, 0.4, 0.25], scale=[0.08, 0.35, 0.08], comps=[mesh("cylinder", WHITE, True)])
    for i in range(4):
        p.add("stripe%d" % i, "prop", pos=[0.3, 0.15 + i * 0.16, 0.25], rot=[12, 0, 0], scale=[0.085, 0.085, 0.085], comps=[mesh("torus", RED if i % 2 == 0 else color(0.2, 0.3, 0.8))])
    p.add("poleTop", "prop", pos=[0.3, 0.8, 0.25], scale=[0.1, 0.1, 0.1], comps=[mesh("sphere", color(0.8, 0.8, 0.85))])
    p.add("chair", "prop", pos=[-0.15, 0.2, 0.2], scale=[0.25, 0.1, 0.25], comps=[mesh("cube", color(0.5, 0.1, 0.15), True)])
    p.add("chairBack", "prop", pos=[-0.15, 0.38, 0.32], scale=[0.25, 0.3, 0.05], comps=[mesh("cube", color(0.5, 0.1, 0.15))])
    p.add("scissors", "prop", pos=[-0.15, 0.7, 0.25], rot=[0, 0, 30], scale=[0.05, 0.2, 0.02], comps=[mesh("cube", color(0.8, 0.8, 0.85))])
    p.write("tiles/barbershop_tile.json")

def boutique():
    p = tile("BoutiqueTile", color(0.8, 0.7, 0.95))
    p.add("prop", "tile", pos=[0.0, 0, 0.05], scale=[1.25, 1.25, 1.25])
    p.add("stand", "prop", pos=[0, 0.1, 0.2], scale=[0.03, 0.1, 0.03], comps=[mesh("cylinder", DARK)])
    p.add("dress", "prop", pos=[0, 0.42, 0.2], scale=[0.3, 0.3, 0.3], comps=[mesh("cone", color(0.85, 0.25, 0.6), True)])
    p.add("torso", "prop", pos=[0, 0.66, 0.2], scale=[0.14, 0.14, 0.12], comps=[mesh("capsule", color(0.85, 0.25, 0.6))])
    p.add("head", "prop", pos=[0, 0.85, 0.2], scale=[0.12, 0.12, 0.12], comps=[mesh("sphere", color(0.95, 0.95, 0.95))])
    p.add("rail", "prop", pos=[0.33, 0.6, 0.25], rot=[90, 0, 0], scale=[0.03, 0.2, 0.03], comps=[mesh("cylinder", color(0.7, 0.7, 0.7))])
    for i, (z, col) in enumerate(((0.12, color(0.2, 0.6, 0.9)), (0.25, color(0.95, 0.8, 0.2)), (0.38, color(0.3, 0.8, 0.4)))):
        p.add("shirt%d" % i, "prop", pos=[0.33, 0.45, z], scale=[0.16, 0.25, 0.03], comps=[mesh("cube", col)])
    p.write("tiles/boutique_tile.json")

def spinner():
    p = tile("SpinnerTile", color(0.98, 0.95, 0.55), _maxPower=4, _minPower=5, _maxMoney=2, _minMoney=1, _gift="gift", _particleSystem="sparkle")
    p.add("gift", "tile", pos=[0.27, 0.25, 0.15], rot=[0, 20, 0])
    p.add("giftBox", "gift", scale=[0.38, 0.36, 0.38], comps=[mesh("cube", color(0.85, 0.15, 0.25), True)])
    p.add("giftRibbonA", "gift", scale=[0.4, 0.37, 0.08], comps=[mesh("cube", GOLD)])
    p.add("giftRibbonB", "gift", scale=[0.08, 0.37, 0.4], comps=[mesh("cube", GOLD)])
    p.add("giftBowA", "gift", pos=[-0.06, 0.23, 0], rot=[90, 0, 30], scale=[0.16, 0.16, 0.16], comps=[mesh("torus", GOLD)])
    p.add("giftBowB", "gift", pos=[0.06, 0.23, 0], rot=[90, 0, -30], scale=[0.16, 0.16, 0.16], comps=[mesh("torus", GOLD)])
    p.add("sparkle", "tile", pos=[0.27, 0.45, 0.15], active=False, comps=[
        particles(color(1.0, 0.9, 0.4), count=30, speed=1.8, lifetime=1.2, size=0.08)])
    p.write("tiles/spinner_tile.json")

def train_win():
    p = tile("TrainWinTile", color(0.55, 0.85, 0.95), _ticketCost=1)
    p.add("prop", "tile", pos=[0.0, 0, 0.05], scale=[1.2, 1.2, 1.2])
    p.add("booth", "prop", pos=[0.3, 0.3, 0.28], scale=[0.28, 0.5, 0.28], comps=[mesh("cube", color(0.2, 0.4, 0.75), True)])
    p.add("boothRoof", "prop", pos=[0.3, 0.62, 0.28], scale=[0.34, 0.12, 0.34], comps=[mesh("wedge", RED)])
    p.add("window", "prop", pos=[0.3, 0.38, 0.13], scale=[0.16, 0.12, 0.01], comps=[mesh("quad", color(0.8, 0.95, 1.0))])
    p.add("engine", "prop", pos=[-0.2, 0.05, 0.25])
    p.add("engineBoiler", "engine", pos=[0, 0.15, 0], rot=[90, 0, 0], scale=[0.16, 0.2, 0.16], comps=[mesh("cylinder", DARK, True)])
    p.add("engineCab", "engine", pos=[0, 0.2, 0.15], scale=[0.18, 0.22, 0.12], comps=[mesh("cube", color(0.1, 0.5, 0.3))])
    p.add("engineChimney", "engine", pos=[0, 0.3, -0.1], scale=[0.05, 0.08, 0.05], comps=[mesh("cylinder", DARK)])
    p.add("ticket", "prop", pos=[0.3, 0.78, 0.2], rot=[0, 0, 10], scale=[0.2, 0.1, 0.01], comps=[mesh("cube", GOLD)])
    p.write("tiles/train_win_tile.json")

# ---------------------------------------------------------------- screen space
PANEL = color(0.98, 0.96, 0.9)
GREEN = color(0.3, 0.75, 0.35)
DIALOG_COMMENT = ("A screen-space dialog in reference pixels (720x1280, y up); its root is its own "
                  "canvas and starts hidden. {fields}")

def text(s, col=DARK, size=40, box=(400, 70)):
    return C("Text", _text=s, _fontSize=size, _color=col, _size=list(box))

def image(sprite, col=WHITE, box=(100, 100)):
    return C("Image", _sprite=sprite, _color=col, _size=list(box))

def button(p, id, parent, pos, label, col, box):
    p.add(id, parent, pos=pos, comps=[C("Button", _size=list(box), _color=col)])
    p.add(id + "Label", id, comps=[text(label, WHITE, 44 if len(label) > 1 else 50, box)])

def dialog(view, title, comment, **fields):
    p = Prefab(DIALOG_COMMENT.format(fields=comment))
    p.add("dialog", name=view, active=False, comps=[C("Canvas", _sortOrder=10), C(view, **fields)])
    # The dim covers the whole window, whatever its shape.
    p.add("dim", "dialog", pos=[360, 640], comps=[image("", color(0, 0, 0, 0.55), (720, 1280)),
                                                  C("ScreenAnchor", _anchor=[0.5, 0.5], _stretch=[1, 1])])
    p.add("panel", "dialog", pos=[360, 640], comps=[image("", PANEL, (620, 760))])
    # The title's box ends well left of the close button, so a long title shrinks instead.
    p.add("title", "dialog", pos=[330, 955], comps=[text(title, DARK, 56, (460, 80))])
    button(p, "close", "dialog", [625, 975], "X", RED, (80, 80))
    return p

HUD_NOTE = "Its _inGameView (the HUD) is set by the level through the instance's \"fields\"."

def bank_dialog():
    p = dialog("BankView", "BANK", HUD_NOTE, _close="close", _claim="claim", _prize="prize", _inGameView=None)
    p.add("coinIcon", "dialog", pos=[360, 760], comps=[image("coin", WHITE, (180, 180))])
    p.add("prize", "dialog", pos=[360, 590], comps=[text("+1", color(0.85, 0.6, 0.05), 72, (400, 100))])
    button(p, "claim", "dialog", [360, 400], "CLAIM", GREEN, (320, 110))
    p.write("dialogs/bank.json")

def gym_dialog():
    p = dialog("GymView", "GYM", HUD_NOTE, _close="close", _claim="claim", _upgratePrice="upgratePrice", _prize="prize", _inGameView=None)
    p.add("powerIcon", "dialog", pos=[270, 760], comps=[image("dumbbell", WHITE, (140, 140))])
    p.add("prize", "dialog", pos=[430, 760], comps=[text("+1", color(0.2, 0.45, 0.95), 64, (200, 90))])
    p.add("coinIcon", "dialog", pos=[270, 590], comps=[image("coin", WHITE, (110, 110))])
    p.add("upgratePrice", "dialog", pos=[430, 590], comps=[text("-1", RED, 60, (200, 90))])
    button(p, "claim", "dialog", [360, 400], "TRAIN", GREEN, (320, 110))
    p.write("dialogs/gym.json")

def product_element():
    p = Prefab("One row of a look shop, 560x150 reference pixels; the shop copies it for each look "
               "on offer and fills it in.")
    p.add("row", name="ProductElement", comps=[
        C("ProductElement", _price="price", _icon="icon", _buyButton="buy", _powerUpValue="powerUpValue"),
        image("", color(1, 1, 1, 0.9), (560, 150))])
    p.add("icon", "row", pos=[-200, 0, 0], comps=[image("", WHITE, (120, 120))])
    p.add("coinIcon", "row", pos=[-95, 28, 0], comps=[image("coin", WHITE, (44, 44))])
    p.add("price", "row", pos=[-10, 28, 0], comps=[text("0", DARK, 40, (130, 56))])
    p.add("powerIcon", "row", pos=[-95, -32, 0], comps=[image("dumbbell", WHITE, (44, 44))])
    p.add("powerUpValue", "row", pos=[-10, -32, 0], comps=[text("+0", color(0.2, 0.45, 0.95), 40, (130, 56))])
    button(p, "buy", "row", [180, 0, 0], "BUY", GREEN, (170, 100))
    p.write("dialogs/product_element.json")

def shop_dialog(view, title, path):
    p = dialog(view, title, "The row template is an inactive copy of product_element.json inside the "
               "dialog; the rows of an opening go under 'content', stacked by its RowLayout. " + HUD_NOTE,
               _productElementTemplate="rowTemplate", _content="content", _closeButton="close", _inGameView=None)
    p.add("content", "dialog", pos=[360, 805], comps=[C("RowLayout", _spacing=170.0)])
    p.add("rowTemplate", "dialog", pos=[360, 805], active=False, prefab="prefabs/dialogs/product_element.json")
    p.write(path)

def spinner_dialog():
    ids = ["segment%d" % k for k in range(8)]
    p = dialog("SpinnerView", "LUCKY WHEEL",
               "Segment k sits under the pointer (straight above the hub) when the wheel's angle is "
               "45k + 22.5 degrees; the wheel rests at 22.5, where every spin starts. " + HUD_NOTE,
               _closeButton="close", _claimButton="spin", _rulette="wheel", _spinnerOptions=ids,
               _moneySprite="coin", _powerSprite="dumbbell", _circleRotateTime=2.0, _inGameView=None,
               _winGlow="winGlow", _winAmount="winAmount")
    p.add("wheel", "dialog", pos=[360, 655], rot=[0, 0, 22.5], comps=[image("wheel", WHITE, (400, 400))])
    radius = 132
    for k in range(8):
        # Wheel angle 45k + 22.5 turns this spot to straight up (90 degrees).
        a = math.radians(90 - (45 * k + 22.5))
        pos = [radius * math.cos(a), radius * math.sin(a), 0]
        seg = ids[k]
        power = k % 2 == 0
        p.add(seg, "wheel", pos=pos, rot=[0, 0, -(45 * k + 22.5)], comps=[
            C("SpinnerOption", _icon=seg + "Icon", _text=seg + "Text")])
        p.add(seg + "Icon", seg, pos=[0, 18, 0], comps=[image("dumbbell" if power else "coin", WHITE, (60, 60))])
        p.add(seg + "Text", seg, pos=[0, -30, 0], comps=[text("", WHITE, 36, (90, 48))])
    # Shown once the wheel stops: a light over the won segment (the one under the pointer) and
    # the amount it paid over the hub.
    p.add("winGlow", "dialog", name="WinGlow", pos=[360, 655 + radius], active=False,
          comps=[image("circle", color(1, 1, 0.8, 0.45), (128, 128))])
    p.add("winAmount", "dialog", name="WinAmount", pos=[360, 655], active=False,
          comps=[image("pill", color(0.12, 0.12, 0.2, 0.9), (190, 96)),
                 text("+0", color(1.0, 0.85, 0.2), 64, (170, 90))])
    p.add("pointer", "dialog", pos=[360, 872], comps=[image("arrow", WHITE, (50, 56))])
    button(p, "spin", "dialog", [360, 355], "SPIN", GREEN, (320, 110))
    p.write("dialogs/spinner.json")

def train_dialog():
    p = dialog("TrainWinView", "TRAIN TICKET", "It needs no HUD: buying the ticket flies no icon.",
               _trainPriceText="trainPriceText", _close="close", _claim="claim")
    p.add("trainIcon", "dialog", pos=[360, 770], comps=[image("ticket", WHITE, (260, 150))])
    p.add("note", "dialog", pos=[360, 650], comps=[text("RIDE TO THE GOAL", DARK, 38, (560, 60))])
    p.add("coinIcon", "dialog", pos=[290, 560], comps=[image("coin", WHITE, (90, 90))])
    p.add("trainPriceText", "dialog", pos=[420, 560], comps=[text("-1", RED, 60, (200, 90))])
    button(p, "claim", "dialog", [360, 400], "BUY", GREEN, (320, 110))
    p.write("dialogs/train_ticket.json")

def meter():
    p = Prefab("The timing meter, in world space, about a unit across: the arrow swings in the "
               "meter's x-y plane from _minAngel (left) to _maxAnge (right), so face the meter's +z "
               "away from the camera that looks at it, e.g. make it a child of the camera rig at "
               "(0, 0.5, 2.2), in front of the character seen from the close camera. Fight tiles refer "
               "to it through their _tapToTime field.")
    p.add("meter", name="TapToTime", active=False, comps=[
        C("TapToTime", _arrow="arrow", _minAngel=-60.0, _maxAnge=60.0, _damage="damage", _tapCue="tapCue")])
    p.add("dial", "meter", scale=[0.38, 0.38, 0.38])
    p.add("backdrop", "dial", pos=[0, 0.35, 0.06], rot=[90, 0, 0], scale=[2.6, 0.02, 1.7], comps=[mesh("cylinder", color(0.12, 0.12, 0.18))])
    band_colors = {0.2: RED, 0.4: color(1.0, 0.55, 0.1), 0.6: color(1.0, 0.9, 0.2), 0.8: color(0.6, 0.9, 0.3), 1.0: color(0.15, 0.8, 0.3)}
    for i in range(10):
        t = (i + 0.5) / 10
        raw = 1 - abs(2 * t - 1)
        strength = 1.0 if raw >= 0.8 else 0.8 if raw >= 0.6 else 0.6 if raw >= 0.4 else 0.4 if raw >= 0.2 else 0.2
        angle = -60 + 120 * t  # degrees to the right of straight up
        a = math.radians(angle)
        p.add("band%d" % i, "dial", pos=[math.sin(a), math.cos(a), 0.02], rot=[0, 0, -angle], scale=[0.21, 0.16, 0.03],
              comps=[mesh("cube", band_colors[strength])])
    # The swing sets the arrow's local rotation to Euler(angle, 90, 90), which turns its local +x
    # to point up at angle 0.
    p.add("arrow", "dial", rot=[0, 90, 90])
    p.add("arrowShaft", "arrow", pos=[0.42, 0, 0], scale=[0.84, 0.06, 0.06], comps=[mesh("cube", WHITE)])
    p.add("arrowTip", "arrow", pos=[0.9, 0, 0], rot=[0, 0, -90], scale=[0.16, 0.18, 0.16], comps=[mesh("cone", WHITE)])
    p.add("hub", "dial", scale=[0.16, 0.16, 0.16], comps=[mesh("sphere", color(0.9, 0.3, 0.3))])
    # Under the hub, where the needle never swings: the cue pulses there during the swing and the
    # damage takes its place after the tap.
    p.add("damage", "meter", pos=[0, -0.1, -0.04], comps=[world_text("", color(1.0, 0.85, 0.2), 20)])
    p.add("tapCue", "meter", name="TapCue", pos=[0, -0.1, -0.04], comps=[world_text("TAP!", WHITE, 16)])
    p.write("tap_to_time.json")

for f in (plain, money, power_up, bandit, dog, policemen, train_killer, tree_killer, win, bank, gym,
          barbershop, boutique, spinner, train_win, bank_dialog, gym_dialog, product_element,
          lambda: shop_dialog("BarbershopView", "BARBERSHOP", "dialogs/barbershop.json"),
          lambda: shop_dialog("BoutiqueView", "BOUTIQUE", "dialogs/boutique.json"),
          spinner_dialog, train_dialog, meter):
    f()
print("ok")
