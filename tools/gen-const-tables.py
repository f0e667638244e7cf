#!/usr/bin/env python3
"""Writes the data files of the game's constant tables: sk/const/ConstData.cpp
and sk/const/ConstCharData.cpp.

The shapes, counts and fixed values follow the tables' headers; the row
values themselves are placeholders made from a fixed seed, so the files come
out the same on every run. Replace these files by real data of the same
shape when it is at hand; nothing else has to change.

    python3 tools/gen-const-tables.py
"""
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
rng = random.Random(20010101)

SKILLS = 3422
PROFESSIONS = 11
# Sealed-deck pools in the order of generation:
# profession, main, groups, elite, fixed skills, size-20 main and elite.
POOLS = [
    (7, 69, (9, 5), 24, 1, 17, 3),
    (5, 101, (), 32, 1, 20, 5),
    (4, 100, (5,), 34, 1, 20, 5),
    (6, 107, (), 35, 1, 20, 5),
    (3, 104, (), 35, 0, 16, 4),
    (1, 102, (), 36, 1, 17, 3),
    (2, 102, (), 35, 2, 19, 4),
    (10, 67, (), 15, 1, 17, 3),
    (8, 65, (19,), 25, 0, 16, 4),
    (9, 68, (), 15, 1, 17, 3),
]
SKILLFLAG_TOUCH = 1 << 1
SKILLFLAG_ELITE = 1 << 2
SKILLFLAG_HALF_RANGE = 1 << 3
SKILLFLAG_REPEATABLE = 1 << 4
SKILLFLAG_LIMITED = 1 << 19


# The store catalogue, shaped for the development archive's store journey:
# rows 0-49 are category 0 and 50-99 category 1 (so the rows stay in their
# order when the catalogue is sorted by category), every row is for every
# account (variant 0) but rows 37-42, the six regional variants of one item
# (variants 1-6). Texts are development string ids (name 104000 + row,
# description 104100 + row, second text 104200 + row) and the content files
# the development archive's pictures: the tile picture 391000 + row % 4 and,
# for skill packs (layout type 3), the pack picture 391010.
STORE_TEXT_NAME, STORE_TEXT_DESCRIPTION, STORE_TEXT_SECOND = 104000, 104100, 104200
STORE_TILE_PICTURE, STORE_PACK_PICTURE = 391000, 391010
STORE_SKILL_PACKS = (27, 28, 29, 49, 50, 51, 52, 53)
STORE_MAX_COUNTS = {19: 3, 58: 5, 59: 5, 60: 5, 61: 5, 62: 5, 87: 9}

# The skill rows' costs, times, combo links, requirements and icons. They
# come from a generator of their own, so that every other table comes out as
# before. Every row has one of energy and adrenaline at most. Skills 1-8 are
# the interface's fixtures (FIXTURE_SKILLS): together they reach every frame
# type, every stat kind of a skill card and every requirement mark; skill 10
# (profession 10) and the elite skills 45-48 and 54 take the frame types of
# the other frame cells; skill 345 (the concise offer's example) is of a
# type with a type text of its own. Icons are the development archive's
# SKILL_ICONS files, SKILL_ICON_FIRST + id % SKILL_ICONS.
cost_rng = random.Random(20900)
SKILL_ICON_FIRST, SKILL_ICONS = 395000, 16
SKILL_DURATION_UPKEEP = 0x20000
SKILL_RECHARGE_NEVER = 0x7FFFFFFF
SKILL_TYPE_ATTACK = 14
SKILL_LINK_NONE = 3422  # a linked skill of none: one past the last skill
FIXTURE_SKILLS = {
    # use kind (1 for those whose random kind would be 0, which is never
    # sent), type, flags added, energy index, adrenaline, health, special, upkeep,
    # activation, recharge, combo, weapon mask, target bits; the use's
    # target rule, the attribute and the value pairs 3, 1 and 2 (rank 0 and
    # rank 15 each) that the descriptions show
    1: dict(type=8, kind=1, adrenaline=30, activation=0.75, recharge=4, combo=1, weapon=0xB9, use=5,
            attribute=0, values=(1, 4, 10, 40, 3, 3)),
    2: dict(type=6, kind=1, energy=5, activation=0.25, recharge=8, combo=2, weapon=0x46, use=3, values=(0, 0, 25, 25, 2, 2)),
    3: dict(type=4, kind=1, energy=10, health=10, activation=1.5, recharge=10, target=0x2, attribute=5,
            values=(5, 20, 15, 75, 1, 7)),
    4: dict(type=25, kind=1, energy=3, upkeep=True, activation=2.0, recharge=SKILL_RECHARGE_NEVER, target=0x19,
            attribute=3, values=(0, 0, 2, 14, 0, 0)),
    5: dict(type=6, flags=0x1, special=3, activation=0.5, recharge=20, combo=3, weapon=0x8, use=5,
            values=(0, 0, 30, 30, 0, 0)),
    6: dict(type=SKILL_TYPE_ATTACK, adrenaline=25, recharge=5, weapon=0x20, use=5, values=(0, 0, 12, 36, 0, 0)),
    7: dict(type=12, energy=15, activation=3.0, recharge=15, weapon=0x80, target=0x10, use=4, attribute=6,
            values=(3, 9, 40, 100, 10, 25)),
    8: dict(type=12, flags=0x1, special=0, weapon=0x1, values=(0, 0, 5, 5, 0, 0)),
}
SKILL_TYPE_OVERRIDES = {10: 6, 45: 8, 46: 6, 47: 4, 48: 12, 54: 6, 345: 12}
SKILL_WEAPON_MASKS = (0x1, 0x2, 0x8, 0x10, 0x20, 0x40, 0x80, 0xB9, 0x46)


def skill_costs(sid, skill_type):
    """The row's cost and timing fields (a dict of the fixture's names)."""
    if not sid:
        return dict(type=skill_type)
    if sid in FIXTURE_SKILLS:
        return FIXTURE_SKILLS[sid]
    c = dict(type=SKILL_TYPE_OVERRIDES.get(sid, skill_type))
    pick = cost_rng.random()
    if pick < 0.6:
        c['energy'] = cost_rng.randrange(1, 17)
    elif pick < 0.85:
        c['adrenaline'] = cost_rng.randrange(1, 11) * 25 + cost_rng.choice((0, 0, 5))
    if cost_rng.random() < 0.05 and 'energy' in c:
        c['upkeep'] = True
    elif cost_rng.random() < 0.08:
        c['health'] = cost_rng.randrange(5, 20)
    c['activation'] = cost_rng.choice((0.0, 0.25, 0.5, 0.75, 1.0, 1.0, 1.5, 2.0, 3.0))
    c['recharge'] = cost_rng.choice((0, 0, 2, 4, 5, 8, 10, 12, 15, 20, 30, 45, 60, SKILL_RECHARGE_NEVER))
    if c['type'] == SKILL_TYPE_ATTACK:
        c['combo'] = cost_rng.randrange(0, 4)
        c['weapon'] = cost_rng.choice(SKILL_WEAPON_MASKS)
    if cost_rng.random() < 0.05:
        c['target'] = 1 << cost_rng.randrange(5)
    return c


# A skill row's attribute and title when it has neither; skill 345, the
# concise offer's example, is a title skill of title 0, and the fixture
# skills name their attributes. A profession skill (type 22) of a
# profession without a type text of its own is a global one, of title 40.
SKILL_ATTRIBUTE_NONE, SKILL_TITLE_NONE = 51, 48
SKILL_TITLES = {345: 0}
# Skill 11 belongs to campaign 3 (its access bit): the mission rules' fixture.
SKILL_CAMPAIGNS = {11: 3}
SKILL_TYPE_GLOBAL, SKILL_GLOBAL_TITLE, SKILL_GLOBAL_PROFESSIONS = 22, 40, (2, 8)


def skill_title(sid, prof, c):
    if sid in SKILL_TITLES:
        return SKILL_TITLES[sid]
    if c['type'] == SKILL_TYPE_GLOBAL and prof not in SKILL_GLOBAL_PROFESSIONS:
        return SKILL_GLOBAL_TITLE
    return SKILL_TITLE_NONE


def skill_combo(c):
    """An attack's combo state as its weapons have a type text for: only
    weapons 0x8 and 0xB9 provide one, and weapons 0x8 always do."""
    combo, weapon = c.get('combo', 0), c.get('weapon', 0)
    if c['type'] != SKILL_TYPE_ATTACK:
        return combo
    if combo and weapon not in (0x8, 0xB9):
        return 0
    return combo or (1 if weapon == 0x8 else 0)


# The type-text variants a row's flags may name (sk/ui/controls/GmSkType.cpp
# asserts them): elite on every type but 1, 2, 13, 23 and 29 (an elite skill
# drawn of one of them is of type 12); touch and half range, never together,
# on types 4, 5, 7 and 10, touch also on type 6 (where it changes nothing);
# attack skills: half range with weapons 0x2, touch with 0x40 and neither
# with a combo state. Types 17, 18 and 22 have no table.
SKILL_NEVER_ELITE, SKILL_ELITE_TYPE = (1, 2, 13, 23, 29), 12
SKILL_TOUCH_AND_HALF = (4, 5, 7, 10)
SKILL_FREE_TYPES = (17, 18, 22)


def skill_flags(flags, c):
    """The row's flags without the variants its type cannot name."""
    kind = c['type']
    if kind in SKILL_FREE_TYPES:
        return flags
    touch, half = SKILLFLAG_TOUCH, SKILLFLAG_HALF_RANGE
    if kind == SKILL_TYPE_ATTACK:
        combo, weapon = c.get('combo', 0), c.get('weapon', 0)
        allowed = (half if weapon == 0x2 else 0) | (touch if weapon == 0x40 else 0) if not combo else 0
    elif kind in SKILL_TOUCH_AND_HALF:
        allowed = touch | half
    else:
        allowed = touch if kind == 6 else 0
    if flags & touch and flags & half:
        flags &= ~half
    return flags & ~((touch | half) & ~allowed)


def skill_row(s):
    """One initialiser of ConstSkillData, field by field in row order. Its
    texts are the name (10000 + id), the concise description (30000 + id)
    and the full description (20000 + id)."""
    sid = s["id"]
    c = dict(skill_costs(sid, s["type"]))
    c['combo'] = skill_combo(c)
    if s["elite"] and c['type'] in SKILL_NEVER_ELITE:
        c['type'] = SKILL_ELITE_TYPE
    texts = (0, 0, 0) if not sid else (10000 + sid, 30000 + sid, 20000 + sid)
    values = c.get('values', (0,) * 6)
    pairs = ["{%s}" % ", ".join(str(v) for v in values) if any(values) else "{}"]
    icon = SKILL_ICON_FIRST + sid % SKILL_ICONS if sid else 0
    fields = [sid, 0, 0, c['type'], "%#x" % skill_flags(s["flags"] | c.get('flags', 0), c), 0,
              0, SKILL_CAMPAIGNS.get(sid, 0), c.get('kind', s["kind"]), c.get('combo', 0),
              "%#x" % c.get('weapon', 0), "%#x" % c.get('target', 0), icon,
              s["prof"], s["cls"], c.get('attribute', SKILL_ATTRIBUTE_NONE), skill_title(sid, s["prof"], c),
              SKILL_LINK_NONE,
              c.get('energy', 0), c.get('health', 0), c.get('special', 0), 0,
              "%#x" % (SKILL_DURATION_UPKEEP if c.get('upkeep') else 0),
              c.get('adrenaline', 0), c.get('use', 0), 0, "%.2ff" % c.get('activation', 0.0),
              "{}", 0, "%#x" % c.get('recharge', 0), "{}", 0, *pairs, "{}", *texts]
    return "    {" + ", ".join(str(f) for f in fields) + "},"


# The chapters' names (6200 + chapter) and group titles (6210 + chapter) are
# development string ids; tools/make-dev-archive.py holds their texts.
CHAPTER_TEXT_NAME, CHAPTER_TEXT_GROUP = 6200, 6210


def store_row(r):
    category = 0 if r < 50 else 1
    maximum = STORE_MAX_COUNTS.get(r, 1)
    variant = r - 36 if 37 <= r <= 42 else 0
    layout = 3 if r in STORE_SKILL_PACKS else 0
    pack = STORE_PACK_PICTURE if layout == 3 else 0
    return [r, category | maximum << 8, variant, STORE_TEXT_NAME + r, STORE_TEXT_SECOND + r, layout,
            STORE_TEXT_DESCRIPTION + r, STORE_TILE_PICTURE + r % 4, 0, 0, pack]


def words(values, per_line=16, indent="    "):
    values = list(values)
    lines = []
    for i in range(0, len(values), per_line):
        lines.append(indent + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


def rows(table, indent="    "):
    return "\n".join(indent + "{" + ", ".join(str(v) for v in row) + "}," for row in table)


def file_ids(count):
    return [rng.randrange(1000, 400000) for _ in range(count)]


def head(out, what):
    out.append("// " + what + " Made by tools/gen-const-tables.py:")
    out.append("// placeholder values of the right shape, to be replaced by real data.")


def gen_skills():
    skills = []
    for sid in range(SKILLS):
        if sid in (0, 2):
            prof, elite = 0, False
        else:
            prof = sid % PROFESSIONS
            elite = (sid // PROFESSIONS) % 5 == 4 and prof != 0
        flags = 0
        if sid:
            flags |= SKILLFLAG_ELITE if elite else 0
            flags |= SKILLFLAG_TOUCH if rng.random() < 0.1 else 0
            flags |= SKILLFLAG_HALF_RANGE if rng.random() < 0.1 else 0
            flags |= SKILLFLAG_REPEATABLE if rng.random() < 0.05 else 0
            flags |= SKILLFLAG_LIMITED if rng.random() < 0.05 else 0
        kind = 0 if not sid else rng.choice([0, 0, 0, 1, 3, 5, 6, 15, 16, 20])
        skills.append(dict(id=sid, prof=prof, elite=elite, flags=flags, kind=kind,
                           type=0 if not sid else rng.randrange(1, 30),
                           cls=0 if not sid else rng.randrange(1, 24)))
    return skills


def gen_pools(skills):
    pools = []
    for prof, main, groups, elite, fixed, main20, elite20 in POOLS:
        normal = [s["id"] for s in skills if s["prof"] == prof and not s["elite"]]
        elites = [s["id"] for s in skills if s["prof"] == prof and s["elite"]]
        need = main + sum(groups) + fixed
        assert len(normal) >= need and len(elites) >= elite, prof
        rng.shuffle(normal)
        rng.shuffle(elites)
        lists = {"main": sorted(normal[:main])}
        at = main
        for g, size in enumerate(groups):
            lists["group%d" % g] = sorted(normal[at:at + size])
            at += size
        fixed_ids = normal[at:at + fixed] if fixed else [SKILLS]
        lists["elite"] = sorted(elites[:elite])
        pools.append((prof, lists, fixed_ids, main20, elite20))
    return pools


# The credits, shaped for the development archive: categories 2, 3 and 4
# (chapters) of 41, 85 and 83 rows, sorted by category. Row k of the table
# cycles through four shapes by its place in its category: a heading over a
# block of centred lines, a subheading over role and name pairs, pairs alone,
# and a lone pair text (shown as a centred line). Texts are development
# string ids of the string files' range (below 100298): heading 95000 + k,
# subheading 95250 + k, lines 95500 + k, pairs 95750 + k; CREDITS_NO_TEXT
# for none.
CREDITS_CATEGORIES = ((2, 41), (3, 85), (4, 83))
CREDITS_NO_TEXT = 100298
CREDITS_TEXT_HEADING, CREDITS_TEXT_SUBHEADING = 95000, 95250
CREDITS_TEXT_LINES, CREDITS_TEXT_PAIRS = 95500, 95750


def credits_shaped_rows():
    """The rows with their shapes (0..3, as above)."""
    rows_out = []
    for category, count in CREDITS_CATEGORIES:
        for i in range(count):
            k = len(rows_out)
            shape = i % 4
            none = CREDITS_NO_TEXT
            rows_out.append(((category,
                              CREDITS_TEXT_HEADING + k if shape == 0 else none,
                              CREDITS_TEXT_SUBHEADING + k if shape == 1 else none,
                              CREDITS_TEXT_LINES + k if shape == 0 else none,
                              CREDITS_TEXT_PAIRS + k if shape != 0 else none), shape))
    return rows_out


def credits_rows():
    return [row for row, _ in credits_shaped_rows()]


def credits_strings():
    """The development texts of the credits rows (make-dev-archive.py)."""
    texts = {}
    for k, ((category, heading, subheading, lines, pairs), shape) in enumerate(credits_shaped_rows()):
        if shape == 0:
            texts[heading] = 'Chapter %d team %d' % (category, k)
            texts[lines] = 'Designed and built;by the loopback team;row %d' % k
        elif shape == 3:
            texts[pairs] = 'With thanks to Name %d' % k
        else:
            texts[pairs] = 'Lead;Name %d;Helper;Name %d' % (k, k + 1)
        if shape == 1:
            texts[subheading] = 'Crew %d' % k
    return texts


# The world map's fixture: mission 12 lies on world 1 (2 x 2 chunks) with an
# icon and both rectangles, beside an outpost (13), a town (14, with a
# faction threshold of 300, so that an alliance may control it) and a mission
# reached through a port list (15); chapter 1's port is mission 16, chapter
# 3's mission 27 and chapter 0's mission 0, all on world 0. Missions 17-22 hold the access rules' cases
# on world 1: region types 2, 14 and 17, the never-reachable flag, a mission
# that follows 12 and one without an icon. Missions 23-26 are towns (region
# type 9) of the frontier world 2: held by faction 0, by faction 1, contested
# with a threshold of 500 and contested with none. Columns: region type 2, flags 4,
# world 10, faction threshold 11, owning faction 12, successor 13, icon
# 14-15, outpost rectangle 16-19, game rectangle 22-25. These rows are set
# over the placeholders after their draws, so every other value stays as it
# was; mission 0 keeps its flags and every row but 17-19 and 23-26 its
# region type.
MAP_WORLD, MAP_OTHER_WORLD, MAP_FRONTIER_WORLD = 1, 0, 2
MAP_FLAG_BITS = 0x20 | 0x100 | 0x10000 | 0x40000 | 0x8000000 | 0x10000000
MAP_FLAG_HIDDEN, MAP_FLAG_PORT_LIST, MAP_FLAG_SUCCESSOR = 0x20, 0x10000, 0x8000000
MAP_FACTION_NONE, MAP_NO_MISSION = 4, 877
MAP_TOWN = 9
MAP_NO_RECT = (0, 0, 0, 0)
MAP_MISSIONS = {
    # mission: world, icon, outpost rectangle, game rectangle, flags (None
    # keeps them), region type (None keeps it), successor; faction threshold
    # and owning faction when given
    12: (MAP_WORLD, (300, 400), (250, 350, 350, 450), (100, 100, 700, 700), 0, None, MAP_NO_MISSION),
    13: (MAP_WORLD, (600, 300), (560, 260, 640, 340), MAP_NO_RECT, 0, None, MAP_NO_MISSION),
    14: (MAP_WORLD, (500, 700), (460, 660, 540, 740), MAP_NO_RECT, 0, None, MAP_NO_MISSION, 300, MAP_FACTION_NONE),
    15: (MAP_WORLD, (800, 800), MAP_NO_RECT, (760, 760, 840, 840), MAP_FLAG_PORT_LIST, None, MAP_NO_MISSION),
    16: (MAP_OTHER_WORLD, (200, 200), (160, 160, 240, 240), MAP_NO_RECT, 0, None, MAP_NO_MISSION),
    27: (MAP_OTHER_WORLD, (300, 250), (260, 210, 340, 290), MAP_NO_RECT, 0, None, MAP_NO_MISSION),
    0: (MAP_OTHER_WORLD, (400, 200), (360, 160, 440, 240), MAP_NO_RECT, None, None, MAP_NO_MISSION),
    17: (MAP_WORLD, (320, 420), MAP_NO_RECT, MAP_NO_RECT, 0, 2, MAP_NO_MISSION),
    18: (MAP_WORLD, (340, 440), MAP_NO_RECT, MAP_NO_RECT, 0, 14, MAP_NO_MISSION),
    19: (MAP_WORLD, (360, 460), MAP_NO_RECT, MAP_NO_RECT, 0, 17, MAP_NO_MISSION),
    20: (MAP_WORLD, (380, 480), MAP_NO_RECT, MAP_NO_RECT, MAP_FLAG_HIDDEN, None, MAP_NO_MISSION),
    21: (MAP_WORLD, (0, 0), MAP_NO_RECT, MAP_NO_RECT, MAP_FLAG_SUCCESSOR, None, 12),
    22: (MAP_WORLD, (0, 0), (400, 500, 420, 520), MAP_NO_RECT, 0, None, MAP_NO_MISSION),
    23: (MAP_FRONTIER_WORLD, (200, 300), MAP_NO_RECT, MAP_NO_RECT, 0, MAP_TOWN, MAP_NO_MISSION, 0, 0),
    24: (MAP_FRONTIER_WORLD, (900, 300), MAP_NO_RECT, MAP_NO_RECT, 0, MAP_TOWN, MAP_NO_MISSION, 0, 1),
    25: (MAP_FRONTIER_WORLD, (550, 600), MAP_NO_RECT, MAP_NO_RECT, 0, MAP_TOWN, MAP_NO_MISSION, 500, MAP_FACTION_NONE),
    26: (MAP_FRONTIER_WORLD, (550, 100), MAP_NO_RECT, MAP_NO_RECT, 0, MAP_TOWN, MAP_NO_MISSION, 0, MAP_FACTION_NONE),
}
MAP_CHAPTER_PORTS = {1: 16, 3: 27, 0: 0}
# The frontier world's missions are its four towns; world 1's are mission 12
# and its neighbours (12-22), so that its map tags them.
MAP_FRONTIER_GROUP = (23, 4)
MAP_WORLD_GROUP = (12, 11)


def fix_map_missions(data):
    for m, fields in MAP_MISSIONS.items():
        world, icon, outpost, game, flags, region, successor = fields[:7]
        threshold, owner = fields[7:] if len(fields) > 7 else (0, MAP_FACTION_NONE)
        row = data[m]
        if flags is not None:
            row[4] = (row[4] & ~MAP_FLAG_BITS) | flags
        if region is not None:
            row[2] = region
        row[10], row[11], row[12], row[13] = world, threshold, owner, successor
        row[14:16] = icon
        row[16:20] = outpost
        row[22:26] = game


# The competitive mission the loopback server plays with --match: mission
# 28, explorable region type 16 (a rated arena), without the map's flags.
# Its other words stay the placeholders drawn for it.
MATCH_MISSION, MATCH_REGION_TYPE = 28, 16


# The battle outpost the loopback server plays with --battle-outpost:
# mission 29, region type 4, where a party queues for the battles its guide
# lists. No flag word (every party may form, enter, take heroes and is never
# asked about its size); parties of 1 to 8 of at most 8 players.
BATTLE_OUTPOST_MISSION, BATTLE_OUTPOST_REGION_TYPE = 29, 4
BATTLE_OUTPOST_PARTY = (1, 8, 8)   # minimum and maximum party, most players


def fix_mission_rows(data):
    fix_map_missions(data)
    row = data[MATCH_MISSION]
    row[2] = MATCH_REGION_TYPE
    row[4] &= ~MAP_FLAG_BITS
    row = data[BATTLE_OUTPOST_MISSION]
    row[2] = BATTLE_OUTPOST_REGION_TYPE
    row[4] = 0
    row[5], row[7], row[9] = BATTLE_OUTPOST_PARTY


def fix_map_chapters(data):
    for chapter, port in MAP_CHAPTER_PORTS.items():
        data[chapter][0] = port


# The PvP item rows' first words {valid, item type, profession (11 any),
# chapter, category mask} and the upgrade rows' {valid, target item type,
# chapter, category mask, flags (bit 0 hidden), profession (11 any), sort
# key}: placeholders of the right ranges, made from the row index alone so
# that no random draw moves. Row 0 of each means none.
PVP_ITEM_TYPES = [5, 15, 26, 32, 35, 2, 22, 27, 28, 36, 12, 24, 39, 16, 7, 13, 19, 4]
PVP_ARMOUR_TYPES = (16, 7, 13, 19, 4)
PVP_TEMPLATE_ITEM_FIRST = 0xA000
PVP_UPGRADE_TARGETS = [37, 38, 40, 0, 39, 41, 2, 5, 12, 7, 16]
PVP_UPGRADE_CATEGORIES = [0x10000, 0x100000, 0x4000000]


def fix_pvp_items(data):
    for i, row in enumerate(data):
        row[0] = 1 if i else 0
        row[1] = PVP_ITEM_TYPES[i % len(PVP_ITEM_TYPES)]
        row[2] = 11 if i % 3 else 1 + (i // 3) % 10
        row[3] = 0 if i % 7 else 1 + (i // 7) % 3
        row[4] = 1
        # Word 7: the template item whose requirement stands for the row
        # (0: none). The armour rows name one each; the server describes them.
        row[7] = PVP_TEMPLATE_ITEM_FIRST + i if i and row[1] in PVP_ARMOUR_TYPES else 0


def fix_pvp_unlocks(data):
    for i, row in enumerate(data):
        row[0] = 1 if i else 0
        row[1] = PVP_UPGRADE_TARGETS[i % len(PVP_UPGRADE_TARGETS)]
        row[2] = 0 if i % 9 else 1 + (i // 9) % 3
        row[3] = PVP_UPGRADE_CATEGORIES[(i // len(PVP_UPGRADE_TARGETS)) % 3]
        row[4] = 1 if i % 23 == 22 else 0
        row[5] = 11 if i % 4 else 1 + (i // 4) % 10
        row[6] = (i * 37) % 1000


def const_data():
    out = []
    head(out, "Rows of the game's constant tables.")
    out.append('#include "sk/const/ConstDataPrivate.h"')
    out.append("")
    skills = gen_skills()
    out.append("const ConstSkillData s_skill[CONST_SKILLS] = {")
    for s in skills:
        out.append(skill_row(s))
    out.append("};")

    # Attributes: professions 1..10 with four or five each, the rest of
    # profession 0; one primary attribute per profession.
    attrib = []
    profs = [p for p in range(1, PROFESSIONS) for _ in range(5 if p <= 4 else 4)]
    profs += [0] * (51 - len(profs))
    rng.shuffle(profs)
    seen = set()
    for a, p in enumerate(profs):
        primary = 1 if p and p not in seen else 0
        seen.add(p)
        attrib.append((p, a, 4000 + a, 4100 + a, primary))
    out.append("\nconst ConstAttribData s_attrib[CONST_ATTRIBUTES] = {")
    out.append(rows(attrib))
    out.append("};")

    def table(decl, count, width, first_id=True, hi=100000, fix=None):
        data = [[i] + [rng.randrange(hi) for _ in range(width - 1)] if first_id
                else [rng.randrange(hi) for _ in range(width)] for i in range(count)]
        if fix:
            fix(data)
        out.append("\n%s = {" % decl)
        out.append(rows(data))
        out.append("};")

    def flat(decl, values):
        out.append("\n%s = {" % decl)
        out.append(words(values))
        out.append("};")

    table("const uint32_t s_missionChapterData[CHAPTERS][5]", 6, 5, fix=fix_map_chapters)
    table("const uint32_t s_missionClientData[CONST_MISSIONS][31]", 877, 31, fix=fix_mission_rows)
    first = 0
    groups = []
    for g in range(6):
        count = rng.randrange(20, 60)
        groups.append((first, count))
        first += count
    groups[MAP_FRONTIER_WORLD] = MAP_FRONTIER_GROUP
    groups[MAP_WORLD] = MAP_WORLD_GROUP
    out.append("\nconst ConstWorldMissions s_worldMissions[CONST_WORLD_GROUPS] = {")
    out.append(rows(groups))
    out.append("};")

    worlds = []
    for w in range(9):
        cx, cy = rng.randrange(2, 5), rng.randrange(2, 4)
        px, py = rng.randrange(1, 4), rng.randrange(1, 3)
        sx, sy = rng.randrange(1, 4), rng.randrange(1, 4)
        worlds.append((w, cx, cy, px, py, 512, sx, sy, rng.randrange(0, 4096), rng.randrange(0, 4096),
                       cx * 512 * 16, cy * 512 * 16))
    # Mission 12's world is its chunk grid: 2 x 2 chunks under one satellite
    # tile and two parchment tiles, its rectangle the grid's 1024 x 1024 units.
    w, cx, cy, px, py, tile, sx, sy = worlds[MAP_WORLD][:8]
    worlds[MAP_WORLD] = (w, cx, cy, px, py, tile, sx, sy, 0, 0, cx * 512, cy * 512)
    out.append("\nconst ConstWorldData s_worldData[WORLDS] = {")
    out.append(rows(worlds))
    out.append("};")
    for kind, cxi, cyi in (("Chunk", 1, 2), ("Parchment", 3, 4), ("Satellite", 6, 7)):
        for w in range(7):
            flat("static const uint32_t s_world%sFiles%d[%d]" % (kind, w, worlds[w][cxi] * worlds[w][cyi]),
                 file_ids(worlds[w][cxi] * worlds[w][cyi]))
        out.append("\nconst ConstFileList s_world%sFiles[CONST_WORLDS_WITH_MAPS] = {" % kind)
        out.append(rows([("s_world%sFiles%d" % (kind, w), worlds[w][cxi] * worlds[w][cyi]) for w in range(7)]))
        out.append("};")

    # Chapters: the text ids of the name and of the group title in skill
    # lists, then a placeholder word. The random draws of the old placeholder
    # rows are kept, so that the tables after this one come out as before.
    chapters = []
    for c in range(6):
        draws = [rng.randrange(100000) for _ in range(2)]
        chapters.append((CHAPTER_TEXT_NAME + c, CHAPTER_TEXT_GROUP + c, draws[1]))
    out.append("\nconst ConstChapterData s_chapterData[CHAPTERS] = {")
    out.append(rows(chapters))
    out.append("};")
    table("const uint32_t s_titleClientData[CONST_TITLES][2]", 48, 2)
    table("const uint32_t s_heroClientData[CONST_HEROES][6]", 38, 6)
    table("const uint32_t s_featData[CONST_FEATS][4]", 13, 4)
    table("const uint32_t s_streakClass[CONST_STREAK_CLASSES][4]", 12, 4)
    table("const uint32_t s_glow[CONST_GLOWS][2]", 11, 2)
    table("const uint32_t s_npcBang[CONST_NPC_BANGS][4]", 8, 4)
    table("const uint32_t s_effect[CONST_EFFECTS][4]", 2077, 4)
    flat("const uint32_t s_aura[CONST_AURAS]", [rng.randrange(100000) for _ in range(44)])
    flat("const uint32_t s_manifest0[4711]", file_ids(4711))
    flat("const uint32_t s_manifest1[3649]", file_ids(3649))
    flat("const uint32_t s_manifest2[109]", file_ids(109))

    store = []
    for r in range(100):
        # The random draws of the old placeholder rows are kept, so that the
        # tables after this one come out as before.
        [rng.randrange(8), rng.randrange(1, 6)] + [rng.randrange(100000) for _ in range(9)]
        store.append(store_row(r))
    out.append("\nconst uint32_t s_store[CONST_STORE_ROWS][11] = {")
    out.append(rows(store))
    out.append("};")
    table("const uint32_t s_pvpItem[ITEM_PVP_ITEM_COUNT][9]", 340, 9, fix=fix_pvp_items)
    table("const uint32_t s_pvpUnlock[ITEM_PVP_UNLOCK_COUNT][10]", 390, 10, fix=fix_pvp_unlocks)
    flat("const uint32_t s_itemAttribute[ITEM_ATTRIBUTES]", [rng.randrange(100000) for _ in range(549)])
    table("const uint32_t s_itemBook[ITEM_BOOKS][7]", 33, 7)
    out.append("\nconst uint8_t s_itemColor[ITEM_COLORS][ITEM_MATERIALS][5] = {")
    for c in range(14):
        out.append("    {" + ", ".join("{%s}" % ", ".join(str(rng.randrange(256)) for _ in range(5))
                                      for _ in range(50)) + "},")
    out.append("};")
    flat("const uint32_t s_itemDescription[ITEM_DESCRIPTIONS]", [5000 + i for i in range(354)])
    # Elements: {element, flags, display position}. The first 38 are shown
    # in the material storage at their own position; the last three carry
    # flag 2 (not shown) and position 41 (none). Bit 0 of the flags keeps
    # its old draw, and the draws are made as before, so that the tables
    # after this one come out as before.
    elements = []
    for i in range(41):
        flags, _ = rng.randrange(100000), rng.randrange(100000)
        shown = i < 38
        elements.append([i, (flags & 1) | (0 if shown else 2), i if shown else 41])
    out.append("\nconst uint32_t s_itemElement[ITEM_ELEMENTS][3] = {")
    out.append(rows(elements))
    out.append("};")
    table("const uint32_t s_itemFormula[ITEM_FORMULAS][5]", 1498, 5)
    out.append("\nconst uint32_t s_starterItem[MISSION_CHAPTER_COUNT][CHAR_PROFESSIONS][ITEM_STARTER_TYPES][2] = {")
    for c in range(5):
        out.append("    {" + ", ".join("{" + ", ".join("{%d, %d}" % (rng.randrange(1, 30000), rng.randrange(4))
                                                     for _ in range(6)) + "}" for _ in range(11)) + "},")
    out.append("};")
    table("const uint32_t s_guildService[GUILD_SERVICES][3]", 15, 3)
    flat("const uint32_t s_ticketName[CONST_TICKET_TYPES]", [6000 + i for i in range(32)])
    flat("const uint32_t s_observeCategoryName[CONST_OBSERVE_CATEGORIES]", [6100 + i for i in range(10)])

    out.append("\nconst ConstCostumeBody s_costumeBody[COSTUME_BODY_COUNT] = {")
    for s in range(23):
        slots = ", ".join("{%s}" % (", ".join("0" for _ in range(4)) if p == 0 else
                                    ", ".join(str(rng.randrange(1, 60000)) for _ in range(4)))
                          for p in range(PROFESSIONS))
        out.append("    {%d, {%s}}," % (7000 + s, slots))
    out.append("};")
    out.append("\nconst ConstCostumeHat s_costumeHat[COSTUME_HAT_COUNT] = {")
    for s in range(59):
        vals = ", ".join("0" if p == 0 else str(rng.randrange(1, 60000)) for p in range(PROFESSIONS))
        out.append("    {%d, {%s}}," % (8000 + s, vals))
    out.append("};")
    flat("const uint32_t s_guildEmblem[CONST_GUILD_EMBLEMS]", file_ids(174))
    out.append("\nconst uint32_t s_guildPattern[CONST_GUILD_PATTERNS][2] = {")
    out.append(rows([file_ids(2) for _ in range(9)]))
    out.append("};")
    flat("const uint32_t s_guildBackground[CONST_GUILD_BACKGROUNDS]", file_ids(32))
    keys = sorted(rng.sample(range(1, 100000), 209))
    out.append("\nconst uint32_t s_unlock[CONST_UNLOCKS][5] = {")
    out.append(rows([[k] + [rng.randrange(100000) for _ in range(4)] for k in keys]))
    out.append("};")
    out.append("\nconst ConstMusicTrack s_musicTrack[CONST_MUSIC_TRACKS] = {")
    out.append(rows([(4 if m < 22 else 0, "%#010x" % rng.randrange(1 << 32)) for m in range(23)]))
    out.append("};")

    pools = gen_pools(skills)
    for prof, lists, fixed_ids, _, _ in pools:
        for name, values in lists.items():
            flat("static const uint32_t s_sealed%d%s[%d]" % (prof, name.capitalize(), len(values)), values)
    out.append("\nconst ConstSealedPool s_sealedPools[CONST_SEALED_POOLS] = {")
    for prof, lists, fixed_ids, main20, elite20 in pools:
        g = [("s_sealed%dGroup%d" % (prof, i), len(lists["group%d" % i])) if "group%d" % i in lists else
             ("nullptr", 0) for i in range(2)]
        fixed = list(fixed_ids) + [0] * (2 - len(fixed_ids))
        out.append("    {%d, s_sealed%dMain, %d, {%s, %s}, {%d, %d}, s_sealed%dElite, %d, {%d, %d}, %d, %d, %d},"
                   % (prof, prof, len(lists["main"]), g[0][0], g[1][0], g[0][1], g[1][1], prof,
                      len(lists["elite"]), fixed[0], fixed[1], len(fixed_ids), main20, elite20))
    out.append("};")
    out.append("\nconst ConstCreditsDef s_credits[CONST_CREDITS] = {")
    out.append(rows(credits_rows()))
    out.append("};")
    return "\n".join(out) + "\n"


def float_text(v):
    return "%.6ff" % v


def const_char_data():
    out = []
    head(out, "Rows of the character, colour and appearance tables.")
    out.append('#include "sk/const/ConstCharDataPrivate.h"')

    def flat(decl, values, per_line=16):
        out.append("\n%s = {" % decl)
        out.append(words(values, per_line))
        out.append("};")

    flat("const uint32_t s_charProfessionCard[CHAR_PROFESSIONS]", [2060 + p for p in range(11)])
    flat("const uint32_t s_charCondition[CHAR_CONDITIONS]", [2100 + i for i in range(9)])
    flat("const uint32_t s_charDamage[CHAR_DAMAGE_TYPES]", [2120 + i for i in range(14)])
    flat("const uint32_t s_charDamageDescription[CHAR_DAMAGE_TYPES]", [2140 + i for i in range(14)])
    flat("const uint32_t s_charFaction[CHAR_FACTIONS]", [2160 + i for i in range(4)])
    flat("const uint32_t s_charKind[CHAR_KINDS]", [2190 + i for i in range(12)])
    flat("const uint32_t s_charKindSlaying[CHAR_KINDS]", [2210 + i for i in range(12)])
    flat("const uint32_t s_charMissionMedal[CHAR_MISSION_MEDALS]", [2230 + i for i in range(3)])

    # Appearance counts [kind 0, 1, 2, 7][chapter][profession][sex]; the
    # first row of kind 0 is the known one.
    known = [0, 9, 11, 10, 11, 12, 11, 0, 0, 0, 0]
    out.append("\nconst uint32_t s_appearanceCount[CONST_APPEARANCE_KINDS][CHAR_CREATION_CHAPTERS][CHAR_PROFESSIONS]"
               "[CHAR_APPEARANCE_SEXES] = {")
    for k in range(4):
        chapters = []
        for c in range(3):
            profs = []
            for p in range(11):
                if p == 0:
                    pair = (0, 0)
                elif k == 0 and c == 0:
                    pair = (known[p], rng.randrange(0, 13) if p <= 6 else 0)
                elif c == 0 and p >= 7:
                    pair = (0, 0)
                else:
                    pair = (rng.randrange(4, 14), rng.randrange(4, 14))
                profs.append("{%d, %d}" % pair)
            chapters.append("{" + ", ".join(profs) + "}")
        out.append("    {" + ", ".join(chapters) + "},")
    out.append("};")

    def ranges(total):
        cuts = sorted(rng.sample(range(1, total), 4 * 11 - 1))
        starts = [0] + cuts
        ends = cuts + [total]
        return [(a, b - a) for a, b in zip(starts, ends)]

    hair, skin = ranges(243), ranges(161)
    out.append("\nconst ConstColorInfo s_colorInfo[CHAR_RACES][CHAR_PROFESSIONS] = {")
    for r in range(4):
        out.append("    {" + ", ".join("{{%d, %d}, {%d, %d}}" % (*hair[r * 11 + p], *skin[r * 11 + p])
                                       for p in range(11)) + "},")
    out.append("};")
    for name, count in (("Hair", 243), ("Skin", 161)):
        out.append("\nconst uint8_t s_%sColors[CHAR_APPEARANCE_SEXES][CHAR_%s_COLORS][5] = {"
                   % (name.lower(), name.upper()))
        for sex in range(2):
            out.append("    {" + ", ".join("{%s}" % ", ".join(str(rng.randrange(256)) for _ in range(5))
                                          for _ in range(count)) + "},")
        out.append("};")
        flat("const uint32_t s_%sFlags[CHAR_%s_COLORS]" % (name.lower(), name.upper()),
             [rng.choice([0, 0, 1, 2, 3]) for _ in range(count)])

    out.append("\nconst ConstGuildColorRow s_guildColor[COLOR_COUNT_GUILD] = {")
    for c in range(16):
        if c == 0:
            channels, lo, hi = (1.0, 0.0, 1.0, 1.0), -0.4, 0.4
        else:
            channels = tuple(round(rng.random(), 3) for _ in range(4))
            lo, hi = (-0.1, 0.3) if c == 1 else (round(-rng.random() * 0.5, 2), round(rng.random() * 0.5, 2))
        out.append("    {{%s}, %s, %s}," % (", ".join(float_text(v) for v in channels), float_text(lo), float_text(hi)))
    out.append("};")
    out.append("\nconst float s_teamInfo[COLOR_TEAM_LAST][5] = {")
    for t in range(7):
        rec = (0, 1, 0, 0, 1) if t == 6 else tuple(round(rng.random(), 3) for _ in range(5))
        out.append("    {%s}," % ", ".join(float_text(v) for v in rec))
    out.append("};")

    blits = []
    for p in range(11):
        for sex in range(2):
            for b in range(6):
                if b >= 3:
                    blits.append(None)
                    continue
                sizes = [rng.randrange(0, 4) for _ in range(8)]
                name = "s_composite%d_%d_%d" % (p, sex, b)
                total = sum(sizes)
                flat("static const uint32_t %s[%d]" % (name, max(total, 1)), file_ids(max(total, 1)))
                r = [0]
                for n in sizes:
                    r.append(r[-1] + n)
                blits.append((name, r))
    out.append("\nconst ConstCompositeBlit s_compositeBlit[CHAR_PROFESSIONS][CHAR_APPEARANCE_SEXES]"
               "[MODEL_NUM_TEX_BLITIDS] = {")
    it = iter(blits)
    for p in range(11):
        sexes = []
        for sex in range(2):
            items = []
            for b in range(6):
                e = next(it)
                items.append("{nullptr, {}}" if e is None else "{%s, {%s}}" % (e[0], ", ".join(map(str, e[1]))))
            sexes.append("{" + ", ".join(items) + "}")
        out.append("    {" + ", ".join(sexes) + "},")
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    with open(os.path.join(ROOT, "sk/const/ConstData.cpp"), "w") as f:
        f.write(const_data())
    with open(os.path.join(ROOT, "sk/const/ConstCharData.cpp"), "w") as f:
        f.write(const_char_data())


if __name__ == "__main__":
    main()
