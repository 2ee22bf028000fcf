#!/usr/bin/env python3
# Writes the game's content files from the modules beside this one: the scenes (content/scenes/),
# the level templates (content/StageLevel/Level_<n>.json, numbered in the order of KINDS) and the
# shared props. Edit a module, then run `python3 tools/scenes/build.py`; `--check` writes nothing
# and fails, naming the files, when the committed JSON is not what the modules build.
import json, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_scene, splash, props, kit, pictures
import red_light, tug_of_war, glass_bridge, ddakji, rock_paper_scissors, candy_carve, marble_play
import survival_pusher, tik_tak_boom, party_match, cups_and_balls, color_sort, bloody_factory, red_light_candy

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The kinds in the order their templates are numbered; a new kind adds its module here.
KINDS = [red_light, tug_of_war, glass_bridge, ddakji, rock_paper_scissors, candy_carve, marble_play,
         survival_pusher, tik_tak_boom, party_match, cups_and_balls, color_sort, bloody_factory, red_light_candy]

def outputs():
    files = dict(kit.prefabs())
    templates = []
    for kind in KINDS:
        templates += kind.templates(len(templates) + 1)
        for path, doc in getattr(kind, "prefabs", lambda: {})().items():
            files[path] = doc
    for t in templates:
        files["StageLevel/%s.json" % t["name"]] = t
    files["scenes/Game.json"] = game_scene.build(len(templates))
    files["scenes/Splash.json"] = splash.build()
    files["Props/Banknote.json"] = props.BANKNOTE
    files.update(pictures.pictures())
    return files

def text(doc):
    return doc if isinstance(doc, bytes) else json.dumps(doc, indent=1)

def main():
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
