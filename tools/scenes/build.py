#!/usr/bin/env python3
# Writes the game's content files from the modules beside this one: the scenes (content/scenes/),
# the level templates (content/StageLevel/Level_<n>.json, numbered in the order of ROTATION) and
# the shared props. Edit a module, then run `python3 tools/scenes/build.py`; `--check` writes nothing
# and fails, naming the files, when the committed JSON is not what the modules build.
import json, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_scene, splash, props, kit, pictures
import red_light, tug_of_war, glass_bridge, ddakji, rock_paper_scissors, candy_carve, marble_play
import survival_pusher, tik_tak_boom, party_match, cups_and_balls, color_sort, bloody_factory, red_light_candy

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Every kind's module; a new kind adds its module here and its templates to ROTATION.
KINDS = [red_light, tug_of_war, glass_bridge, ddakji, rock_paper_scissors, candy_carve, marble_play,
         survival_pusher, tik_tak_boom, party_match, cups_and_balls, color_sort, bloody_factory, red_light_candy]

# The order the levels play in, one entry per template: the kind and which of its templates (1 its
# first). The quick, readable kinds come first, so a new player meets five kinds in the first six
# levels; no kind plays twice in a row, round the end of the list too (both red lights count as one
# kind); the arena kinds, the longest, come once the player knows the controls.
ROTATION = [
    (red_light, 1), (glass_bridge, 1), (red_light, 2), (tug_of_war, 1), (cups_and_balls, 1), (candy_carve, 1),
    (red_light, 3), (color_sort, 1), (marble_play, 1), (ddakji, 1), (glass_bridge, 2), (party_match, 1),
    (tug_of_war, 2), (rock_paper_scissors, 1), (cups_and_balls, 2), (tik_tak_boom, 1), (candy_carve, 2),
    (survival_pusher, 1), (color_sort, 2), (marble_play, 2), (bloody_factory, 1), (ddakji, 2),
    (red_light_candy, 1), (party_match, 2), (rock_paper_scissors, 2), (tik_tak_boom, 2), (survival_pusher, 2),
    (red_light_candy, 2), (bloody_factory, 2)]

# A new season (every kind a notch harder) opens every SEASON_EVERY levels, from SEASON_FIRST on;
# the rotation, not the kind, decides which template opens one.
SEASON_FIRST, SEASON_EVERY = 7, 7

def numbered(kind, which, n):
    """The kind's template `which` (1 its first), as level n."""
    return kind.templates(n - which + 1)[which - 1]

def rotation():
    templates = []
    for n, (kind, which) in enumerate(ROTATION, 1):
        t = numbered(kind, which, n)
        t["components"][0]["IsNewSeason"] = n >= SEASON_FIRST and (n - SEASON_FIRST) % SEASON_EVERY == 0
        templates.append(t)
    return templates

def outputs():
    files = dict(kit.prefabs())
    for kind in KINDS:
        for path, doc in getattr(kind, "prefabs", lambda: {})().items():
            files[path] = doc
    templates = rotation()
    for t in templates:
        files["StageLevel/%s.json" % t["name"]] = t
    files["scenes/Game.json"] = game_scene.build(len(templates))
    files["scenes/Splash.json"] = splash.build()
    files["Props/Banknote.json"] = props.BANKNOTE
    files.update(pictures.pictures())
    return files

def text(doc):
    return doc if isinstance(doc, bytes) else json.dumps(doc, indent=1)

def check_rotation():
    """Every template of every kind plays exactly once, and no kind twice in a row."""
    want = sorted((k.__name__, w) for k in KINDS for w in range(1, len(k.templates(1)) + 1))
    have = sorted((k.__name__, w) for k, w in ROTATION)
    if want != have:
        sys.exit("ROTATION must list every template once: missing %s, extra or twice %s" %
                 (sorted(set(want) - set(have)), [x for x in have if have.count(x) > 1 or x not in want]))
    game = lambda k: "red_light" if k in (red_light, red_light_candy) else k.__name__
    for i, (k, _) in enumerate(ROTATION):
        if game(k) == game(ROTATION[i - 1][0]):
            sys.exit("ROTATION plays %s twice in a row at level %d" % (game(k), i + 1))

def main():
    check_rotation()
    check = "--check" in sys.argv[1:]
    stale = []
    for path, doc in sorted(outputs().items()):
        full = os.path.join(ROOT, "content", path)
        want = text(doc)
        binary = isinstance(want, bytes)  # pictures
        have = open(full, "rb" if binary else "r").read() if os.path.exists(full) else None
        if have == want:
            continue
        if check:
            stale.append(path)
        else:
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb" if binary else "w") as f:
                f.write(want)
            print("wrote content/" + path)
    if stale:
        print("content is stale (run python3 tools/scenes/build.py): " + ", ".join("content/" + p for p in stale), file=sys.stderr)
        sys.exit(1)

if __name__ == "__main__":
    main()
