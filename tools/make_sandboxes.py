# Writes tests/levels/<kind>/: a short track start -> the kind -> plain -> goal, in the level
# layout of tests/levels/six_classic/level1.json (camera, meter, character, dice, HUD, screens, dialogs, board,
# game service), without the tutorial.
import json, os
LEVELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'levels')
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'levels')
base = json.load(open(os.path.join(OUT, 'six_classic', 'level1.json')))
keep = [o for o in base['objects'] if o.get('parent') != 'board' and o['id'] != 'tutorial']
for o in keep:
    if o['id'] == 'game':
        o['components'][0]['fields']['_tutorialScenario'] = None
KINDS = {
    'money': ('money_tile', 'MoneyTile', {'_minValue': 3, '_maxValue': 6}),
    'power_up': ('power_up_tile', 'PowerUpTile', {'_minValue': 2, '_maxValue': 5}),
    'bandit': ('bandit_tile', 'BanditTile', {'_health': 4, '_tapToTime': 'meter'}),
    'dog': ('dog_tile', 'DogTile', {'_health': 3, '_tapToTime': 'meter'}),
    'policemen': ('policemen_tile', 'PolicemenTile', {'_health': 50, '_moneyPenalti': 3, '_tapToTime': 'meter'}),
    'train_killer': ('train_killer_tile', None, None),
    'tree_killer': ('tree_killer_tile', None, None),
    'win': ('win_tile', None, None),
    'bank': ('bank_tile', 'BankTile', {'_prizeMin': 4, '_prizeMax': 7}),
    'gym': ('gym_tile', 'GymTile', {'_prize': 3, '_upgradeCost': 2}),
    'barbershop': ('barbershop_tile', None, None),
    'boutique': ('boutique_tile', None, None),
    'spinner': ('spinner_tile', None, None),
    'train_win': ('train_win_tile', 'TrainWinTile', {'_ticketCost': 2}),
}
for kind, (prefab, type_, fields) in KINDS.items():
    folder = os.path.join(OUT, kind)
    os.makedirs(folder, exist_ok=True)
    link = os.path.join(folder, 'prefabs')
    if not os.path.islink(link):
        os.symlink('../../../levels/prefabs', link)
    track = ['tile', prefab] + ([] if prefab == 'win_tile' else ['tile', 'win_tile'])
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
