# Cups and balls: follow the cup the balls are under through the shuffle.
# The level templates of the kind, one per tuning below, and the cup every set is built of
# (Props/ShellGameCup.json). Each level holds several sets of cups (inactive templates); the
# season picks the one played.
import math
import random
from house import *
import kit

# The table's top is at TABLE_Y; the cups stand in a row along x on it, z = 0. The player stands
# towards -z facing +z, the opponent across the table, the guard at its right end.
TABLE_Y = 0.95
CUP_R, CUP_H = 0.27, 0.5   # a cup's mouth and height, metres
BALL_R = 0.065
APART = 1.55                # from the table's middle to each contestant

CUP = {"name": "Cup", "id": "cup", "components": [
    {"type": "Animator", "controller": "ShellGameCup"},
    {"type": "ShellGameCup", "anim": "#cup"}],
    "children": [{"name": "Shell", "components": [
        {"type": "MeshRenderer", "blobShadow": True},
        {"type": "CupModel", "radius": CUP_R, "height": CUP_H},
        {"type": "BoxCollider", "center": [0, CUP_H / 2, 0], "size": [CUP_R * 2.1, CUP_H, CUP_R * 2.1]}]}]}

def prefabs():
    return {"Props/ShellGameCup.json": CUP}

def shuffle(cups, steps, seed, still=0):
    """`steps` arrangements of `cups` slots, each moving at least two cups from the one before;
    `still` of them (spread through) move only one pair, the easy steps a person catches up on."""
    rng = random.Random(seed)
    at = list(range(cups))
    out = []
    for k in range(steps):
        while True:
            nxt = at[:]
            if k % 4 == 3 and still:
                i, j = rng.sample(range(cups), 2)
                nxt[i], nxt[j] = nxt[j], nxt[i]
            else:
                rng.shuffle(nxt)
            if sum(1 for a, b in zip(at, nxt) if a != b) >= 2:
                break
        at = nxt
        out.append({"Orders": at[:]})
    return out

def cup_set(key, spec):
    """One set of cups as an inactive template: the row, the balls and the shuffle."""
    n, gap = spec["cups"], spec["spacing"]
    cups, ids = [], []
    for i in range(n):
        x = (i - (n - 1) / 2) * gap
        ident = "%scup%d" % (key, i)
        cups.append({"prefab": "Props/ShellGameCup", "name": "Cup%d" % i, "id": ident, "position": [round(x, 3), 0, 0],
                     "overrides": [{"path": "Shell", "component": "CupModel", "fields": {"colour": spec.get("colour", 0)}},
                                   {"component": "ShellGameCup", "fields": {"curveGap": spec["curveGap"], "gapRatio": spec["gapRatio"]}}]})
        ids.append("#" + ident)
    balls = {"name": "Balls", "id": key + "balls", "components": [{"type": "BallsModel", "radius": BALL_R}]}
    return {"name": spec["name"], "id": key, "active": False, "position": [0, TABLE_Y, 0], "components": [
        {"type": "CABShellGame", "cups": ids, "combinations": shuffle(n, spec["steps"], spec["seed"], spec.get("still", 0)),
         "switchTime": spec["switchTime"], "switchTimeDelay": spec.get("delay", 0.3), "Balls": "#" + key + "balls"}],
        "children": cups + [balls]}

def table(width, depth):
    """A felt-topped table with a trim round it, on four legs."""
    hx, hz = width / 2 - 0.25, depth / 2 - 0.25
    out = [box("TableTop", (0, TABLE_Y - 0.06, 0), (width, 0.12, depth), "Teal", solid=True),
           box("TableTrim", (0, TABLE_Y - 0.16, 0), (width + 0.12, 0.12, depth + 0.12), "Yellow"),
           box("TableSkirt", (0, TABLE_Y - 0.3, 0), (width - 0.1, 0.2, depth - 0.1), "Dark")]
    for k, (x, z) in enumerate([(-hx, -hz), (hx, -hz), (-hx, hz), (hx, hz)]):
        out.append(box("TableLeg%d" % k, (x, (TABLE_Y - 0.4) / 2, z), (0.16, TABLE_Y - 0.4, 0.16), "Dark"))
    return out

def scenery(accent):
    props = [box("Ground", (0, -0.5, 2), (60, 1, 60), "Sand", solid=True),
             box("Rug", (0, 0.01, 0), (7.5, 0.02, 5.5), "SandDark"),
             box("RugEdge", (0, 0.005, 0), (7.9, 0.01, 5.9), accent),
             box("BackWall", (0, 4, 9), (40, 8, 1), "Wall", solid=True),
             box("BackStripe", (0, 1.4, 8.45), (40, 0.8, 0.1), accent),
             box("SideWallL", (-11, 4, 2), (1, 8, 30), "Wall", solid=True),
             box("SideWallR", (11, 4, 2), (1, 8, 30), "Wall", solid=True)]
    props[0]["tag"] = "Ground"
    for k, x in enumerate(range(-8, 9, 4)):
        props.append(box("Lantern%d" % k, (x, 6.2, 8.2), (1.0, 1.3, 1.0), ["Pink", "Yellow", "Teal", "Orange", "Blue"][k % 5],
                         mesh="Sphere"))
    for k, (x, z) in enumerate([(-4.5, 5.5), (5.0, 6.0), (-6.5, 2.0)]):
        props.append(box("Crate%d" % k, (x, 0.45, z), (0.9, 0.9, 0.9), ["Yellow", "Pink", "Blue"][k], shadow=True))
    return props

def look(pos, at):
    dx, dy, dz = (at[i] - pos[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]

def marker(name, ident, pos, at):
    return {"name": name, "id": ident, "position": list(pos), "euler": look(pos, at)}

def cups_hud():
    placed = lambda y: {"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, y]}}
    sized = lambda label, sub: [{"path": "Label", "component": "Text", "fields": {"fontSize": label}},
                                {"path": "Sub", "component": "Text", "fields": {"fontSize": sub}}]
    start = kit.use("Hint", "HintStart", "hintStart", [kit.text_of("Label", "FOLLOW THE BALLS!"),
        kit.text_of("Sub", "keep your eye on their cup"), placed(1330)] + sized(80, 52))
    pick = kit.use("Hint", "HintPick", "hintPick", [kit.text_of("Label", "PICK A CUP!"),
        kit.text_of("Sub", "tap the one with the balls"), placed(300)] + sized(96, 54))
    announce = node("Announce", [rt((0.5, 0.5), (0.5, 0.5), (0, 420), (1040, 220)), txt("", 150, WHITE, outline=10)], id_="txtAnnounce")
    return node("HUD", canvas(1) + [{"type": "UICupsAndBalls", "tuts": ["#hintStart", "#hintPick"], "game": "#level",
        "canvasRevive": "#revive", "txtAnnounce": "#txtAnnounce", "canvasScalers": ["#hud"], "canvas": "#hud",
        "panel": "#cupsPanel"}], [
        node("Panel", [stretch(), img("white", [0, 0, 0, 0], True)], id_="cupsPanel"),
        start, pick, announce, kit.revive("revive", "ONE MORE PICK?")], id_="hud")

def level(n, name, sky, accent, tune):
    sets = [cup_set("game%d" % k, spec) for k, spec in enumerate(tune["games"])]
    widest = max((s["cups"] - 1) * s["spacing"] for s in tune["games"])
    props = scenery(accent) + table(widest + 1.4, 2.2)
    # The player stands at the table: the tap that starts the level reaches the touch surface, which
    # walks the player on while the level takes input, so a player here has no pace to walk with.
    props.append({"prefab": "Characters/Player", "name": "Player", "id": "player", "position": [0, 0, -APART],
                  "overrides": [{"component": "HyperCharacter", "fields": {"MoveMode": 0, "MoveSpeed": 0}}]})
    props.append({"prefab": "Characters/Contestant", "name": "Opponent", "id": "opponent", "position": [0, 0, APART],
                  "euler": [0, 180, 0], "overrides": [{"component": "HyperCharacter", "fields": {"MoveMode": 0}}]})
    gx = widest / 2 + 1.9
    props.append({"prefab": "Characters/Guard", "name": "Guard", "id": "guard", "position": [gx, 0, 0.3], "euler": [0, -90, 0]})
    props.append({"name": "Confetti", "id": "confetti", "position": [0, TABLE_Y + 1.2, 0], "active": False,
                  "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]})
    props.append({"name": "Victory", "id": "victory", "position": [0, 2.4, -APART], "active": False,
                  "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]})
    d = tune["view"]
    table_mid = (0, TABLE_Y, 0.1)
    cams = [marker("CamInit", "camInit", (-2.0, 4.4, -6.6), (0.8, 1.8, 0.5)),
            marker("CamStart", "camStart", (0, TABLE_Y + d * math.sin(math.radians(tune["pitch"])), -d * math.cos(math.radians(tune["pitch"]))), table_mid),
            marker("CamOver", "camOver", (-5.4, 3.0, -3.9), (0.5, 1.0, 0.8))]
    return {"name": "Level_%d" % n, "id": "level", "components": [{"type": "CupsAndBalls", "IsNewSeason": False,
        "GameType": 6, "skybox": sky, "LevelName": name, "GameTitle": name, "GameField": "#field", "eConfetti": "#confetti",
        "games": ["#game%d" % k for k in range(len(sets))], "camInit": "#camInit", "camStart": "#camStart", "camOver": "#camOver",
        "playerCharacter": "#player", "aiCharacter": "#opponent", "guard": "#guard", "ui": "#hud", "eVictory": "#victory",
        "colorCorrect": GREEN, "colorWrong": RED,
        "sfxReveal": "cab_lift", "sfxCover": "cab_cover", "sfxShuffle": "cab_slide", "sfxCorrect": "cab_correct", "sfxWrong": "cab_wrong"}],
        "children": [{"name": "GameField", "id": "field", "children": props}, {"name": "Games", "children": sets}] + cams + [cups_hud()]}

# (title, sky, accent, tuning). Each level's sets take turns by season, the first
# for seasons 0 and 1, then one a season, round again, and every set asks more than the one before:
# more steps, so the last ones run quicker (a step's moves take switchTime / (1 + k / 5)), fewer of
# the easy one-pair steps ("still"), and from the third set on a flatter bow (gapRatio) that brings
# passing cups closer together. The first steps are slow enough to read the game by; a shuffle
# lasts nine to ten seconds and its last moves a quarter to a third of a second. The first table
# plays three cups, the second four. "view" and "pitch" place the shuffle's camera: metres from
# the table's middle and degrees down.
TUNING = []
TUNING.append(("Three Cups", "sky_day", "Orange", {"view": 5.6, "pitch": 52, "games": [
    {"name": "Warm Up", "cups": 3, "spacing": 0.85, "steps": 12, "switchTime": 1.2, "delay": 0.4, "seed": 11, "still": 1, "curveGap": 0.45, "gapRatio": 1, "colour": 0},
    {"name": "Long Shuffle", "cups": 3, "spacing": 0.85, "steps": 14, "switchTime": 1.1, "delay": 0.4, "seed": 12, "still": 1, "curveGap": 0.45, "gapRatio": 1, "colour": 1},
    {"name": "Quick Hands", "cups": 3, "spacing": 0.85, "steps": 16, "switchTime": 1.05, "delay": 0.4, "seed": 13, "curveGap": 0.45, "gapRatio": 0.9, "colour": 2},
    {"name": "Close Calls", "cups": 3, "spacing": 0.85, "steps": 18, "switchTime": 1.0, "delay": 0.4, "seed": 14, "curveGap": 0.4, "gapRatio": 0.85, "colour": 3}]}))
TUNING.append(("Four Cups", "sky_dusk", "Pink", {"view": 6.3, "pitch": 55, "games": [
    {"name": "Four Steady", "cups": 4, "spacing": 0.8, "steps": 12, "switchTime": 1.2, "delay": 0.4, "seed": 21, "still": 1, "curveGap": 0.4, "gapRatio": 1, "colour": 2},
    {"name": "Four Quick", "cups": 4, "spacing": 0.8, "steps": 14, "switchTime": 1.1, "delay": 0.4, "seed": 22, "still": 1, "curveGap": 0.4, "gapRatio": 1, "colour": 3},
    {"name": "Four Close", "cups": 4, "spacing": 0.8, "steps": 16, "switchTime": 1.05, "delay": 0.4, "seed": 23, "curveGap": 0.4, "gapRatio": 0.8, "colour": 0},
    {"name": "Four Long", "cups": 4, "spacing": 0.8, "steps": 18, "switchTime": 1.0, "delay": 0.4, "seed": 24, "curveGap": 0.4, "gapRatio": 0.9, "colour": 1}]}))

def templates(first):
    """The templates numbered from `first` on."""
    return [level(first + k, *t) for k, t in enumerate(TUNING)]
