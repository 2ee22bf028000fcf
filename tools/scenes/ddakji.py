# Ddakji: the level templates of the paper-tile duel, one per tuning below.
from house import *
import duel

# Folded paper tiles, teal over yellow for the player and pink over blue for Red, who wears his
# suit; a schoolyard of packed earth under a chalk circle, with a fence and trees round it.
LOOK = {"style": 0, "signs": [0, 0], "red": {"skin": duel.SUIT, "headset": 0}, "music": "ddakji_bgm",
        "startHint": "FLIP RED'S TILE!", "startSub": "land yours on it so it turns over"}

def scenery(accent):
    props = [box("Ground", (0, -0.5, 0), (40, 1, 40), "Sand", solid=True),
             box("Circle", (0, 0.004, 0), (3.4, 0.004, 3.4), "SandDark", mesh="Cylinder"),
             box("CircleInner", (0, 0.006, 0), (3.1, 0.004, 3.1), "Sand", mesh="Cylinder"),
             box("Fence", (0, 1.0, 7), (16, 2, 0.3), accent, solid=True),
             box("FenceTop", (0, 2.05, 7), (16, 0.12, 0.4), "White")]
    props[0]["tag"] = "Ground"
    for k in range(-3, 4):
        props.append(box("Post%d" % (k + 3), (k * 2.5, 1.1, 6.8), (0.18, 2.2, 0.18), "White"))
    for k, (x, z) in enumerate([(-5.5, 4.5), (6, 3.5), (-7, -2), (7.5, -3.5), (-3.5, 9), (4, 10)]):
        props.append(box("TreeTrunk%d" % k, (x, 1.1, z), (0.5, 2.2, 0.5), "Orange", mesh="Cylinder"))
        props.append(box("TreeTop%d" % k, (x, 3.1, z), (2.6, 2.6, 2.6), "Grass", mesh="Sphere", shadow=True))
    props.append(box("Bench", (-4, 0.35, 1.5), (2.2, 0.12, 0.6), "Blue", shadow=True))
    for x in (-4.9, -3.1):
        props.append(box("BenchLeg", (x, 0.15, 1.5), (0.12, 0.3, 0.5), "Dark"))
    return props

# (title, sky, accent, tuning). `stops`: the marker's stops (x, z), the first
# Red's aim; `speed`: the marker's speed range, m/s; `piece`, `thickness`: the tile, metres;
# `mass` (kg) and `spin` (the fastest turn, rad/s) set how a struck tile flies and turns; `lead`:
# how far beyond the ring (towards Red) a throw is aimed, so a tile dropping along its line comes
# down in the ring; the marker glides `perSeason` faster each season, up to `paceMax` times.
# Red aims at the first stop, a little short of the tile: his own throws fall long past it.
TUNING = []
TUNING.append(("Tile Flip", "sky_day", "Teal", {
    "stops": [(0.1, -0.3), (-1.1, -0.15), (1.1, 0.15), (-1.1, 0.2), (1.1, -0.2)], "speed": (1.0, 1.4), "winGoal": 3,
    "piece": 0.36, "thickness": 0.04, "mass": 2.0, "spin": 6, "friction": 0.6, "lead": 0.28, "perSeason": 0.03, "paceMax": 1.6}))
TUNING.append(("Slap Happy", "sky_dusk", "Pink", {
    "stops": [(-0.1, -0.3), (-1.2, 0.1), (1.2, -0.1), (0.1, 1.1), (-0.1, -1.0), (0.85, 0.85), (-0.85, -0.85)], "speed": (1.3, 1.8), "winGoal": 3,
    "piece": 0.34, "thickness": 0.04, "mass": 2.0, "spin": 5.4, "friction": 0.5, "lead": 0.28, "perSeason": 0.03, "paceMax": 1.6}))

def templates(first):
    """The templates numbered from `first` on."""
    return [duel.level(first + k, "Ddakji", 5, "UIDdakji", name, sky, LOOK, tune, scenery(accent))
            for k, (name, sky, accent, tune) in enumerate(TUNING)]
