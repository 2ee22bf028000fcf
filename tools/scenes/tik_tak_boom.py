# Tik tak boom: the bomb passed by touch on the pixel tile board until one is left.
# The level templates of the kind, and the floor tile the board copies (Props/BoomTile.json).
import math
from house import *
import kit
import pictures

# The board: tiles 1.1 m across with 0.1 m between them, their tops at y = 0, centred on the origin.
TILE, GAP = 1.1, 0.1
PITCH = TILE + GAP
GROUND_LAYER = 12           # "Ground": what the characters' and the blast's rays look down at
CHARACTER_LAYER = 13        # "Character": the bodies the arrow's ray picks

TILE_PREFAB = {"name": "BoomTile", "components": [{"type": "PixelCube"}], "children": [
    {"name": "Box", "layer": "Ground", "position": [0, -0.3, 0], "scale": [TILE, 0.6, TILE], "components": [
        {"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "Cube", "material": "White", "blobShadow": False}]}]}

def prefabs():
    return {"Props/BoomTile.json": TILE_PREFAB}

def opaque(name):
    """The picture's opaque cells as the board counts them: (x, y) with y from the bottom row."""
    rows = pictures.PICTURES[name]()
    h = len(rows)
    return {(x, h - 1 - y) for y, row in enumerate(rows) for x, px in enumerate(row) if px[3] > 0}, len(rows[0]), h

def cell_world(x, y, w, h):
    ox = PITCH * 0.5 if w % 2 == 0 else 0
    oz = PITCH * 0.5 if h % 2 == 0 else 0
    return (PITCH * (x - w // 2) + ox, PITCH * (y - h // 2) + oz)

def starts(name, count, radius):
    """`count` start cells on a ring of `radius` metres round the board's middle, each snapped to
    the nearest free opaque cell; the last is the player's, due south (towards the camera)."""
    cells, w, h = opaque(name)
    taken = []
    for k in range(count):
        a = -math.pi / 2 + 2 * math.pi * (k + 1) / count
        want = (radius * math.cos(a), radius * math.sin(a))
        best = min((c for c in cells if c not in taken and all(abs(c[0] - t[0]) + abs(c[1] - t[1]) >= 2 for t in taken)),
                   key=lambda c: (cell_world(c[0], c[1], w, h)[0] - want[0]) ** 2 + (cell_world(c[0], c[1], w, h)[1] - want[1]) ** 2)
        taken.append(best)
    return [[float(x), float(y)] for x, y in taken]

def character_parts(prefix):
    """The hit box that passes the bomb and meets the death zone, and the point the bomb is held at."""
    return [{"name": "HitBox", "id": prefix + "Box", "tag": "HitBox", "layer": "HitBox", "components": [
                {"type": "SphereCollider", "radius": 0.5, "center": [0, 0.95, 0], "isTrigger": True}, {"type": "HitBox"}]},
            {"name": "CarryPoint", "id": prefix + "Carry", "position": [0, 1.05, 0.42]}]

def character_fields(prefix):
    return {"component": "HyperCharacter", "fields": {"Box": "#" + prefix + "Box", "CarryPoint": "#" + prefix + "Carry",
                                                      "rayTileMask": 1 << GROUND_LAYER, "osiTemplate": "#osi"}}

def boom_hud():
    timer = node("Timer", [rt((0, 1), (0, 1), (260, -200), (440, 170)), img("pill", [0.16, 0.12, 0.22, 0.7])], [
        node("Bomb", [rt((0, 0.5), (0, 0.5), (88, -6), (96, 96)), img("circle", DARK)], [
            node("Glint", [rt((0.5, 0.5), (0.5, 0.5), (-20, 20), (26, 26)), img("circle", [1, 1, 1, 0.7])]),
            node("Fuse", [rt((0.5, 0.5), (0.5, 0.5), (22, 50), (12, 30)), img("white", "#DEBA80")]),
            node("Spark", [rt((0.5, 0.5), (0.5, 0.5), (26, 70), (40, 40)), img("star", "#FF9650")])]),
        label("Clock", "0.0", rt((0, 0), (1, 1), (75, 0), (-160, 0)), 100, WHITE, id_="txtClock", outline=7)], id_="timer")
    deaths = node("Deaths", [rt((1, 1), (1, 1), (-185, -200), (300, 130)), img("pill", [0.16, 0.12, 0.22, 0.6])], [
        node("Icon", [rt((0, 0.5), (0, 0.5), (62, 0), (76, 76)), img("cross", RED)]),
        label("Count", "0/0", rt((0, 0), (1, 1), (40, 0), (-90, 0)), 76, WHITE, id_="txtDeaths", outline=5)])
    def hint(name, id_, text, sub, y):
        return kit.use("Hint", name, id_, [kit.text_of("Label", text), kit.text_of("Sub", sub),
            {"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, y]}}])
    bomb_osi = node("BombIndicator", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (170, 170)),
        {"type": "OffscreenArrow", "arrow": "#bombOsiArrow", "clock": "#bombOsiClock", "edgeOffset": 110},
        {"type": "OffScreenIndicatorBomb", "clock": "#bombOsiClock"}], [
        node("Arrow", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (170, 170)), img("arrow", RED)], id_="bombOsiArrow"),
        node("Back", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (104, 104)), img("circle", DARK)]),
        node("Clock", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (86, 86)), img("circle", YELLOW, fillMethod="Radial360", fillAmount=1)],
             id_="bombOsiClock")], id_="bombOsi", active=False)
    osi = node("CharacterIndicator", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (96, 96)),
        {"type": "OffscreenArrow", "arrow": "#osiArrow", "edgeOffset": 70}], [
        node("Arrow", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (96, 96)), img("arrow", WHITE)], id_="osiArrow")], id_="osi", active=False)
    return node("HUD", canvas(1) + [{"type": "UITikTakBoom", "txtClock": "#txtClock", "txtDeathsCount": "#txtDeaths",
        "tut": ["#hintTap", "#hintArrow", "#hintPass"], "canvasScalers": ["#hud"], "canvas": "#hud", "timer": "#timer",
        "touchPad": "#touchPad", "theGame": "#level", "canvasRevive": "#revive", "sfxTick": "tiktak_tick"}], [
        node("Offscreen", [stretch()], id_="offscreen"),
        kit.touch_pad("touchPad"), timer, deaths,
        hint("HintTap", "hintTap", "TAP TO START", "the arrow picks who holds the bomb", 780),
        hint("HintArrow", "hintArrow", "WHO GETS IT?", "run from the bomb, pass it on by touch", 780),
        hint("HintPass", "hintPass", "", "touch someone to pass it on!", 200),
        kit.revive("revive"), bomb_osi, osi], id_="hud")

def level(n, name, sky, below, tune):
    count = tune["characters"]
    maps = [{"Texture": "Pictures/" + pic, "StartLocations": starts(pic, count, tune["ring"]), "BoardPos": [0, 0, 0]}
            for pic in tune["maps"]]
    # The player starts due south of the middle, where the running view looks from.
    py = tune["ring"]
    props = [{"name": "Board", "id": "pixelMap", "components": [{"type": "PixelMap3DController", "pixelCubeTemplate": "Props/BoomTile",
              "board": "#boardRoot", "pixelGap": GAP, "DefaultCubeSize": TILE}], "children": [{"name": "Tiles", "id": "boardRoot"}]},
             # Whoever drops through a hole meets this far below the floor.
             {"name": "DeathZone", "tag": "DeathZone", "position": [0, -5, 0], "components": [
                 {"type": "BoxCollider", "isTrigger": True, "size": [80, 2, 80]}]},
             box("Below", (0, -14, 0), (120, 1, 120), below)]
    props += [{"name": "BombPlaceholder", "id": "placeholder", "position": [0, 0.62, 0]},
              {"name": "BombArrow", "id": "arrow", "position": [0, 0.08, 0], "components": [
                  {"type": "MeshRenderer"}, {"type": "BombArrowModel", "length": 3.2}], "children": [
                  {"name": "Pointer", "id": "arrowPointer", "position": [0, 0.9, 0.6]}]},
              {"name": "Chosen", "id": "chosen", "active": False, "children": [
                  {"name": "Ring", "components": [{"type": "MeshRenderer"}, {"type": "ChosenRingModel", "radius": 0.75}]}]},
              {"name": "Bomb", "id": "bomb", "components": [{"type": "TimedBomb", "eBoom": "#bombBoom", "eFire": "#bombFire",
                  "meshRenderer": "#bombModel", "sfxExplodes": ["boom", "tiktak_blast"]}], "children": [
                  {"name": "Model", "id": "bombModel", "components": [{"type": "MeshRenderer"}, {"type": "BombModel", "radius": 0.3}]},
                  {"name": "Fire", "id": "bombFire", "position": [0.08, 0.47, 0], "components": [
                      {"type": "ParticleSystem", "preset": "smoke", "loop": True, "playOnAwake": False}]},
                  {"name": "Boom", "id": "bombBoom", "components": [
                      {"type": "ParticleSystem", "preset": "sparks", "loop": False, "playOnAwake": False}]}]},
              {"prefab": "Characters/Player", "name": "Player", "id": "player", "position": [0, 0, -py],
               "overrides": [character_fields("player"), {"component": "HyperCharacter", "fields": {"groundMark": "#playerRing"}}],
               "children": character_parts("player") + [box("Ring", (0, 0.02, 0), (1.0, 0.01, 1.0), "Yellow", mesh="Cylinder", id_="playerRing")]},
              {"prefab": "Characters/Contestant", "name": "ContestantTemplate", "id": "aiTemplate", "active": False,
               "overrides": [character_fields("ai")], "children": character_parts("ai")},
              {"name": "Confetti", "id": "confetti", "position": [0, 4, -py], "active": False,
               "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]}]
    cams = {"camInit": ([0, 19, -18], [45, 0, 0]), "camStart": ([0, 11, -9.5], [50, 0, 0]),
            "camRun": ([0, 11.5, -py - 8.5], [52, 0, 0]), "camOver": ([0, 7, -py - 8], [32, 0, 0])}
    return {"name": "Level_%d" % n, "id": "level", "components": [{"type": "TikTakBoom", "IsNewSeason": False,
        "GameType": 8, "skybox": sky, "LevelName": name, "GameTitle": name, "GameField": "#field", "eConfetti": "#confetti",
        "pixelMap": "#pixelMap", "camInit": "#camInit", "camOver": "#camOver", "camStart": "#camStart", "camRun": "#camRun",
        "bomb": "#bomb", "bombDuration": tune["bomb"], "bombPlaceholder": "#placeholder", "bombArrow": "#arrow",
        "arrowPointer": "#arrowPointer", "chosen": "#chosen", "player": "#player", "aiCharacterTemplate": "#aiTemplate",
        "maps": maps, "ui": "#hud", "bombOsiTemplate": "#bombOsi", "offscreenCanvas": "#offscreen",
        "sfxRoulette": "tiktak_roulette", "bgm": "tiktak_music", "sfxTag": "tiktak_tag", "sfxPop": "tiktak_pass",
        "rayMask": 1 << CHARACTER_LAYER, "rayGroundMask": 1 << GROUND_LAYER, "hitBoxDisableDuration": 0.5,
        "playerStalkRate": tune["stalk"]}],
        "children": [{"name": "GameField", "id": "field", "children": props}]
                    + [{"name": k[0].upper() + k[1:], "id": k, "position": p, "euler": e} for k, (p, e) in cams.items()]
                    + [boom_hud()]}

# (title, sky, the ground far below, tuning). "maps" are the floors the season picks
# from, "characters" everyone on them (the player included), "ring" how far from the middle they
# start, "bomb" the seconds on the clock, "stalk" the threshold over which a computer holder picks
# one of the others instead of the player. The island over the sea holds five with a long fuse; the
# cross and the blocks hold seven on a shorter fuse.
TUNING = []
TUNING.append(("Bomb Island", "sky_day", "Blue", {"maps": ["Island", "Heart"], "characters": 5, "ring": 5.4,
    "bomb": 12, "stalk": 0.5}))
TUNING.append(("Cross Fire", "sky_dusk", "Floor", {"maps": ["Cross", "Blocks"], "characters": 7, "ring": 6.0,
    "bomb": 10, "stalk": 0.5}))

def templates(first):
    """The templates numbered from `first` on."""
    return [level(first + k, *t) for k, t in enumerate(TUNING)]
