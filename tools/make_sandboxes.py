# Writes tests/levels/<kind>/: a short track start -> the kind -> plain -> goal, in the level
# layout of tests/levels/six_classic/level1.json (camera, meter, character, dice, HUD, screens, dialogs, board,
# game service), without the tutorial.
import argparse, json, os
from tile_kinds import DEFAULT_BINARY, TileKinds
parser = argparse.ArgumentParser(description='Writes one sandbox level per tile prefab.')
parser.add_argument('--binary', default=DEFAULT_BINARY, help='dicetrail, for its type list')
KINDS_OF_THE_GAME = TileKinds(parser.parse_args().binary)
LEVELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'levels')
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'levels')
base = json.load(open(os.path.join(OUT, 'six_classic', 'level1.json')))
keep = [o for o in base['objects'] if o.get('parent') != 'board' and o['id'] != 'tutorial']
for o in keep:
    if o['id'] == 'game':
        o['components'][0]['fields']['_tutorialScenario'] = None
# Every sandbox stands in the meadow world, placed just before the board.
if not any(o['id'] == 'world' for o in keep):
    at = next(i for i, o in enumerate(keep) if o['id'] == 'board')
    keep.insert(at, {'id': 'world', 'prefab': 'prefabs/worlds/meadow.json'})
# One sandbox per tile prefab: a new kind gets its sandbox from its prefab alone.
TILES = os.path.join(LEVELS, 'prefabs', 'tiles')
# Values that make a sandbox quick to play or test (a fight the default power can win, a price
# the start money pays); a kind not listed keeps its prefab's values. A kind that fights (its
# type refers to a timing meter) is handed the sandbox's meter whatever its values.
TUNING = {
    'money': {'_minValue': 3, '_maxValue': 6},
    'power_up': {'_minValue': 2, '_maxValue': 5},
    'bandit': {'_health': 3},
    'dog': {'_health': 3},
    'policemen': {'_health': 50, '_moneyPenalti': 3},
    'bank': {'_prizeMin': 4, '_prizeMax': 7},
    'gym': {'_prize': 3, '_upgradeCost': 2},
    'train_win': {'_ticketCost': 2},
}
# The prefab every track ends on; its own sandbox ends on the tile itself.
GOAL_PREFAB = 'win_tile'


KINDS = {}
for name in sorted(os.listdir(TILES)):
    prefab = name[:-len('.json')]
    if not name.endswith('.json') or prefab == 'tile':
        continue
    kind = prefab[:-len('_tile')] if prefab.endswith('_tile') else prefab
    type_ = KINDS_OF_THE_GAME.tile_type(prefab)
    fields = dict(TUNING.get(kind, {}))
    for field in KINDS_OF_THE_GAME.meter_fields(type_):
        fields[field] = 'meter'
    KINDS[kind] = (prefab, type_, fields)
for kind, (prefab, type_, fields) in KINDS.items():
    folder = os.path.join(OUT, kind)
    os.makedirs(folder, exist_ok=True)
    link = os.path.join(folder, 'prefabs')
    if not os.path.islink(link):
        os.symlink('../../../levels/prefabs', link)
    track = ['tile', prefab] + ([] if prefab == GOAL_PREFAB else ['tile', GOAL_PREFAB])
    objects = list(keep)
    for i, t in enumerate(track):
        entry = {'id': 't%02d' % i, 'prefab': 'prefabs/tiles/%s.json' % t, 'parent': 'board', 'position': [0, 0, i]}
        if t == prefab and fields:
            entry['fields'] = {type_: fields}
        objects.append(entry)
    doc = {'comment': 'Sandbox: one %s tile on a short track, to play or test alone.' % kind, 'objects': objects}
    with open(os.path.join(folder, 'level.json'), 'w') as f:
        f.write('{\n  "comment": %s,\n  "objects": [\n' % json.dumps(doc['comment']))
        f.write(',\n'.join('    ' + json.dumps(o) for o in objects))
        f.write('\n  ]\n}\n')
    with open(os.path.join(folder, 'startup.json'), 'w') as f:
        f.write(open(os.path.join(LEVELS, 'startup.json')).read())
    with open(os.path.join(folder, 'build.json'), 'w') as f:
        f.write('{"scenes": ["startup.json", "level.json"]}\n')
print('ok')
