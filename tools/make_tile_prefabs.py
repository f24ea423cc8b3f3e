# Generates the tile, dialog and meter prefabs of the encounters and offers.
# Each tile kind is one function that writes levels/prefabs/tiles/<kind>_tile.json, and that JSON
# is what the game loads: a new kind may just as well be written as its own prefab by hand. Its
# look is the art meshes of src/render (MeshRenderer "_mesh" names), standing on the slab's top.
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

def world_text(text, col, size=35, badge=False):
    if badge:
        return C("WorldText", _text=text, _fontSize=size, _color=col, _badge=True)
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
# The slab's top is at y 0.12; the figure stands 0.3 short of the tile's origin (toward -z).
# Buildings stand on the ground beside the track (+x), turned toward the track and the camera
# behind it, so each kind reads from the far view by its own model.
TOP = 0.12
SIDE_X = 1.75
FACING = [0, -30, 0]

def plain():
    p = Prefab()
    p.add("tile", name="Tile", comps=[C("Tile"), mesh("tile", color(0.86, 0.88, 0.82))])
    p.write("tiles/tile.json")

def pickup(p, id, mesh_name, col, pos, label_col, scale=1.0, rot=None):
    """A pickup that floats and turns over the tile, and pops away with its label when the
    tile enables its animator ('Collect')."""
    p.add(id, "tile", pos=pos, comps=[C("Animator", enabled=False, _triggers=[], _initialState="Collect")])
    p.add(id + "Float", id, comps=[C("Animator", _triggers=[], _initialState="Hover")])
    p.add(id + "Model", id + "Float", rot=rot, scale=[scale] * 3, comps=[mesh(mesh_name, col, True)])
    # The badge stands on this point: just over the pickup.
    p.add("amount", id, pos=[0, 0.3, 0], comps=[world_text("", label_col, 40, badge=True)])

def money():
    p = tile("MoneyTile", color(0.98, 0.88, 0.45), _money="coin", _moneyIcon="moneyIcon", _smoke="smoke", _moneyCount="amount")
    pickup(p, "coin", "coin", WHITE, [0.3, TOP + 0.5, 0.1], GOLD, scale=0.75)
    p.add("moneyIcon", "tile", pos=[0.3, TOP + 0.5, 0.1], active=False, scale=[0.6] * 3, comps=[mesh("coin", WHITE)])
    fx(p, "smoke", "tile", color(1.0, 0.9, 0.5, 0.9), [0.3, TOP + 0.4, 0.1], count=20, speed=1.6, lifetime=0.7, size=0.14)
    p.write("tiles/money_tile.json")

def power_up():
    p = tile("PowerUpTile", color(0.55, 0.78, 0.98), _dumbBell="dumbBell", _dumbBellIcon="dumbBellIcon", _smoke="smoke", _powerCount="amount")
    pickup(p, "dumbBell", "dumbbell", WHITE, [0.3, TOP + 0.45, 0.1], color(0.2, 0.45, 0.95), scale=0.8, rot=[0, 0, -20])
    p.add("dumbBellIcon", "tile", pos=[0.3, TOP + 0.45, 0.1], active=False, rot=[0, 0, -20], scale=[0.6] * 3, comps=[mesh("dumbbell", WHITE)])
    fx(p, "smoke", "tile", color(0.6, 0.8, 1.0, 0.9), [0.3, TOP + 0.4, 0.1], count=20, speed=1.6, lifetime=0.7, size=0.14)
    p.write("tiles/power_up_tile.json")

FIGHT_COMMENT = ("{kind}._tapToTime is left empty here: the timing meter is a scene object of "
                 "the level (levels/prefabs/tap_to_time.json), outside the tile. Set it on the "
                 "instance: \"fields\": {{\"{kind}\": {{\"_tapToTime\": \"<id of the meter>\"}}}}. "
                 "The board hands the tile the camera rig's transform.")

def health_canvas(p, parent, y):
    """The health label rides on the enemy, so it leaves with a beaten enemy; it is a red badge
    over the enemy's head."""
    p.add("canvas", parent, pos=[0, y, 0], comps=[])
    p.add("healthText", "canvas", comps=[world_text("", RED, 40, badge=True)])

# A beaten enemy is knocked out of the picture; its attack stays the trigger's own clip.
ENEMY_CLIPS = ["KnockOut", "Kick"]

def bandit():
    p = tile("BanditTile", color(0.72, 0.55, 0.5), FIGHT_COMMENT.format(kind="BanditTile"),
             _health=2, _moveTime=1.0, _tapToTime=None, _healthText="healthText", _banditAnimator="bandit",
             _hitFx="hitFx", _hitedFx="hitedFx", _canvas="canvas")
    # Beside the character's spot, turned toward it, so the close camera sees both.
    p.add("bandit", "tile", pos=[0.48, TOP, 0.3], rot=[0, 215, 0], comps=[
        C("Animator", _triggers=["FallDown", "Kick"], _clips=ENEMY_CLIPS, _initialState="Idle")])
    p.add("banditFigure", "bandit", scale=[1.1] * 3, comps=[mesh("bandit", WHITE, True)])
    fx(p, "hitFx", "tile", color(1.0, 0.6, 0.1), [0.1, 0.7, -0.1], count=18, speed=2.5, lifetime=0.5, size=0.1)
    fx(p, "hitedFx", "tile", color(1.0, 1.0, 0.6), [0.3, 0.8, 0.2], count=14, speed=1.8, lifetime=0.7, size=0.12)
    health_canvas(p, "bandit", 1.4)
    p.write("tiles/bandit_tile.json")

def dog():
    p = tile("DogTile", color(0.62, 0.78, 0.45), FIGHT_COMMENT.format(kind="DogTile"),
             _tapToTime=None, _health=0, _moveTime=1.0, _canvas="canvas", _healthText="healthText",
             _animator="dog", _hitedFx="hitedFx", _hitFx="hitFx")
    p.add("dog", "tile", pos=[0.48, TOP, 0.25], rot=[0, 215, 0], comps=[
        C("Animator", _triggers=["Fall", "Bite"], _clips=["KnockOut", "Bite"], _initialState="Idle")])
    p.add("dogFigure", "dog", scale=[1.2] * 3, comps=[mesh("dog", WHITE, True)])
    fx(p, "hitFx", "tile", color(0.9, 0.1, 0.1), [0.1, 0.45, -0.15], count=18, speed=2.2, lifetime=0.5, size=0.1)
    fx(p, "hitedFx", "tile", color(1.0, 1.0, 0.6), [0.3, 0.6, 0.15], count=14, speed=1.8, lifetime=0.7, size=0.12)
    health_canvas(p, "dog", 1.05)
    p.write("tiles/dog_tile.json")

def policemen():
    p = tile("PolicemenTile", color(0.6, 0.68, 0.9), FIGHT_COMMENT.format(kind="PolicemenTile"),
             _tapToTime=None, _health=0, _moneyPenalti=0, _moveTime=1.0, _healthText="healthText",
             _police="police", _hitFx="hitFx", _hitedFx="hitedFx", _particlePay="particlePay", _canvas="canvas")
    p.add("police", "tile", pos=[0.2, TOP, 0.35], rot=[0, 190, 0], comps=[
        C("Animator", _triggers=["FallDown", "Kick"], _clips=ENEMY_CLIPS, _initialState="Idle")])
    for i, x in ((1, -0.26), (2, 0.26)):
        p.add("officer%d" % i, "police", pos=[x, 0, 0], rot=[0, 12 if x < 0 else -12, 0], scale=[1.05] * 3,
              comps=[mesh("police", WHITE, True)])
    fx(p, "hitFx", "tile", color(1.0, 0.6, 0.1), [0, 0.7, -0.1], count=18, speed=2.5, lifetime=0.5, size=0.1)
    fx(p, "hitedFx", "tile", color(1.0, 1.0, 0.6), [0, 0.8, 0.2], count=14, speed=1.8, lifetime=0.7, size=0.12)
    fx(p, "particlePay", "tile", GOLD, [0, 0.9, -0.1], count=24, speed=1.5, lifetime=1.0, size=0.1)
    health_canvas(p, "police", 1.45)
    p.write("tiles/policemen_tile.json")

def train_killer():
    p = tile("TrainKillerTile", color(0.62, 0.6, 0.58), _trainView="train", _hittedFx="hittedFx",
             _warning="warning")
    # The railway crosses the track on the ground, with a short crossing over the slab.
    p.add("railway", "tile", pos=[0, -0.02, 0], rot=[0, 90, 0], comps=[mesh("railway", WHITE)])
    p.add("crossingRails", "tile", pos=[0, TOP, 0], rot=[0, 90, 0], comps=[mesh("rails", WHITE)])
    # The sign stands beside the rails up the line, on the figure's side: in the close view it is
    # seen beyond the figure, clear of the camera's lines to it, standing or fallen.
    p.add("crossing", "tile", pos=[-1.78, -0.02, 2.43], comps=[mesh("crossing_sign", WHITE, True)])
    # The train waits beside the track and runs along its forward (+x of the tile) once started;
    # it waits close enough to strike the figure at once, as it falls.
    p.add("train", "tile", pos=[-4.2, -0.02, 0], rot=[0, 90, 0], comps=[C("TrainView", _speed=18.0)])
    p.add("trainModel", "train", scale=[0.8] * 3, comps=[mesh("train", WHITE, True)])
    fx(p, "hittedFx", "tile", color(1.0, 0.9, 0.3), [0, 0.5, -0.3], count=24, speed=2.2, lifetime=0.5, size=0.11)
    # The railway, the train and the crossing's lights are laid by hand in the prefab: the railway
    # runs diagonally through the character's close view, so the waiting train is seen from the
    # start and its front reaches the figure as the fall's blow lands. It lies a little into the
    # ground, so it passes under the slabs; a plank crossing ("rails") lies over the tiles' tops
    # where it passes, and the sign stands across the rails from the close view's camera, wide of
    # the figure, so its lights show in that view and never in front of the figure.
    p.write("tiles/train_killer_tile.json")

def tree_killer():
    p = tile("TreeKillerTile", color(0.45, 0.7, 0.35), _branchRigitbody="branch", _hittedFx="hittedFx",
             _landingDust="landingDust")
    # Beside the track on the far side from the close camera (which looks from the right), so its
    # crown never hides the fallen figure; its branch reaches over.
    p.add("tree", "tile", pos=[-1.45, -0.02, 0.2], scale=[1.15] * 3, comps=[mesh("tree", WHITE, True)])
    # The branch hangs just over the figure's head and a little behind it, so it strikes as the
    # fall's blow lands and then drops behind the heels of the figure thrown forward. Its box is
    # the model's box (the model is centred on the body), so what rests on the ground is the branch.
    p.add("branch", "tile", pos=[-0.35, 1.98, -0.48], comps=[
        C("RigidBody", _isKinematic=True, _mass=1.0, _halfExtents=[0.844, 0.324, 0.248], _friction=0.9,
          _restitution=0.6)])
    p.add("branchModel", "branch", pos=[-0.124, -0.18, 0], scale=[0.9] * 3, comps=[mesh("branch", WHITE)])
    # What the branch lands on: the slab's top, and the ground around it.
    p.add("slabTop", "tile", pos=[0, -0.44, 0], comps=[
        C("BoxCollider", _halfExtents=[0.5, 0.56, 0.5], _friction=0.9, _restitution=0.6)])
    p.add("groundTop", "tile", pos=[0, -0.52, 0], comps=[
        C("BoxCollider", _halfExtents=[3.0, 0.5, 3.0], _friction=0.9, _restitution=0.6)])
    # A short burst of bright leaves where the branch strikes, over the figure rather than on it.
    fx(p, "hittedFx", "tile", color(0.5, 0.85, 0.3), [0, 0.9, -0.3], count=14, speed=1.6, lifetime=0.5, size=0.09)
    # The dust where the branch lands (the tile moves it under the branch).
    fx(p, "landingDust", "tile", color(0.86, 0.8, 0.66), [-0.35, 0.15, -0.48], count=18, speed=1.1, lifetime=0.6,
       size=0.12)
    p.write("tiles/tree_killer_tile.json")

def win():
    p = tile("WinTile", color(0.98, 0.85, 0.3), _particleSystem="confetti")
    for side in (-1, 1):
        # Low and wide of the track, so they do not rise out of the figures and enemies on the
        # tiles before the goal.
        p.add("flag" + ("L" if side < 0 else "R"), "tile", pos=[side * 0.68, TOP, 0.35], rot=[0, 0 if side > 0 else 180, 0],
              scale=[0.62] * 3, comps=[mesh("goal_flag", WHITE, True)])
    # At the far edge of the goal, clear of the figure that stops in its middle.
    p.add("trophy", "tile", pos=[0, TOP, 0.62], comps=[C("Animator", _triggers=[], _initialState="Spin")])
    p.add("trophyModel", "trophy", scale=[0.9] * 3, comps=[mesh("trophy", WHITE, True)])
    p.add("confetti", "tile", pos=[0, 0.8, 0.2], active=False, comps=[
        particles(color(1.0, 0.4, 0.8), count=40, speed=2.5, lifetime=1.5, size=0.08, loop=True)])
    p.write("tiles/win_tile.json")

def building(p, mesh_name, scale=0.7):
    p.add("prop", "tile", pos=[SIDE_X, -0.02, 0.15], rot=FACING, scale=[scale] * 3, comps=[mesh(mesh_name, WHITE, True)])

def bank():
    p = tile("BankTile", color(0.75, 0.9, 0.75), _prizeMin=1, _prizeMax=2)
    building(p, "bank")
    p.write("tiles/bank_tile.json")

def gym():
    p = tile("GymTile", color(0.98, 0.65, 0.35), _prize=1, _upgradeCost=1)
    building(p, "gym")
    p.write("tiles/gym_tile.json")

def barbershop():
    p = tile("BarbershopTile", color(0.95, 0.75, 0.8))
    building(p, "barbershop")
    p.write("tiles/barbershop_tile.json")

def boutique():
    p = tile("BoutiqueTile", color(0.8, 0.7, 0.95))
    building(p, "boutique")
    p.write("tiles/boutique_tile.json")

def spinner():
    p = tile("SpinnerTile", color(0.98, 0.95, 0.55), _maxPower=4, _minPower=5, _maxMoney=2, _minMoney=1, _gift="gift", _particleSystem="sparkle")
    p.add("wheelStand", "tile", pos=[SIDE_X - 0.3, -0.02, 0.25], rot=[0, -20, 0], scale=[0.8] * 3, comps=[mesh("wheel", WHITE, True)])
    # Small and to the side of the figure's spot, so it never covers the figure's head, whether
    # the figure stands on this tile or on the one before.
    p.add("gift", "tile", pos=[-0.4, TOP, 0.2], rot=[0, 20, 0], comps=[C("Animator", _triggers=[], _initialState="Idle")])
    p.add("giftModel", "gift", scale=[0.5] * 3, comps=[mesh("gift", WHITE, True)])
    p.add("sparkle", "tile", pos=[-0.4, 0.45, 0.2], active=False, comps=[
        particles(color(1.0, 0.9, 0.4), count=30, speed=1.8, lifetime=1.2, size=0.08)])
    p.write("tiles/spinner_tile.json")

def train_win():
    p = tile("TrainWinTile", color(0.55, 0.85, 0.95), _ticketCost=1)
    building(p, "station")
    # Beside the figure's spot like a pickup, so it never hangs in front of the figure.
    p.add("ticket", "tile", pos=[0.42, TOP + 0.5, 0.2], comps=[C("Animator", _triggers=[], _initialState="Spin")])
    p.add("ticketModel", "ticket", scale=[0.6] * 3, comps=[mesh("ticket", WHITE, True)])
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
    # Small enough to leave the figures below it and the enemy's badge in the clear.
    p.add("dial", "meter", pos=[0, 0.03, 0], scale=[0.32, 0.32, 0.32])
    p.add("backdrop", "dial", pos=[0, 0.35, 0.06], rot=[90, 0, 0], scale=[2.6, 0.02, 1.7], comps=[mesh("disc", color(0.12, 0.12, 0.18))])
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
    p.add("damage", "meter", pos=[0, -0.05, -0.04], comps=[world_text("", color(1.0, 0.85, 0.2), 18)])
    p.add("tapCue", "meter", name="TapCue", pos=[0, -0.05, -0.04], comps=[world_text("TAP!", WHITE, 14)])
    p.write("tap_to_time.json")

for f in (plain, money, power_up, bandit, dog, policemen, train_killer, tree_killer, win, bank, gym,
          barbershop, boutique, spinner, train_win, bank_dialog, gym_dialog, product_element,
          lambda: shop_dialog("BarbershopView", "BARBERSHOP", "dialogs/barbershop.json"),
          lambda: shop_dialog("BoutiqueView", "BOUTIQUE", "dialogs/boutique.json"),
          spinner_dialog, train_dialog, meter):
    f()
print("ok")
