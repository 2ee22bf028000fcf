# Rock, paper, scissors: the level templates of the same duel thrown with sign cards, one per
# tuning below.
from house import *
import duel

# Sign cards (the player's rock, Red's scissors) in a game-show studio: a stage floor with a
# lit ring, a backdrop with marquee lights; Red hosts in a gold jacket and a crown.
LOOK = {"style": 1, "signs": [0, 2], "red": {"skin": 4, "headset": 4}, "music": "rps_bgm",
        "startHint": "FLIP RED'S CARD!", "startSub": "land yours on it so it turns over"}

def scenery(accent):
    props = [box("Ground", (0, -0.5, 0), (40, 1, 40), "Floor", solid=True),
             box("Stage", (0, 0.004, 0), (5.2, 0.004, 5.2), "Dark", mesh="Cylinder"),
             box("StageRim", (0, 0.003, 0), (5.6, 0.004, 5.6), "Yellow", mesh="Cylinder"),
             box("Spot", (0, 0.006, 0), (2.6, 0.004, 2.6), "Wall", mesh="Cylinder"),
             box("Backdrop", (0, 2.5, 6.5), (14, 5, 0.4), accent, solid=True),
             box("Banner", (0, 4.2, 6.25), (8, 0.9, 0.1), "Yellow")]
    props[0]["tag"] = "Ground"
    for k in range(9):
        props.append(box("Bulb%d" % k, (-4 + k, 3.45, 6.25), (0.22, 0.22, 0.1), "White", mesh="Sphere"))
    for k, x in enumerate((-5.5, 5.5)):
        props.append(box("Tower%d" % k, (x, 2, 4.5), (1.2, 4, 1.2), "Blue", shadow=True, solid=True))
        props.append(box("Lamp%d" % k, (x, 4.2, 4.5), (1.4, 0.5, 1.4), "Yellow"))
    for k, (x, z) in enumerate([(-6, -1), (6, -1.5), (-6.5, -4), (6.5, -4.5)]):
        props.append(box("Seat%d" % k, (x, 0.4, z), (1.6, 0.8, 1.2), "Pink", shadow=True))
    return props

# (title, sky, accent, tuning), as ddakji's (tools/scenes/ddakji.py): cards are
# a little larger and stiffer than paper tiles.
TUNING = []
TUNING.append(("Show of Hands", "sky_noon", "Pink", {
    "stops": [(-0.1, -0.42), (0, 1.1), (0.05, -1.0), (-1.1, 0), (1.1, 0.05)], "speed": (1.1, 1.5), "winGoal": 3,
    "piece": 0.38, "thickness": 0.04, "mass": 2.0, "spin": 6, "friction": 0.55, "lead": 0.28, "perSeason": 0.03, "paceMax": 1.6}))
TUNING.append(("Final Hand", "sky_dusk", "Blue", {
    "stops": [(0.1, -0.42), (-1.2, -0.1), (1.2, 0.1), (-0.9, 0.8), (0.9, -0.8), (-0.9, -0.8), (0.9, 0.8)], "speed": (1.4, 1.9), "winGoal": 3,
    "piece": 0.38, "thickness": 0.04, "mass": 2.0, "spin": 5.6, "friction": 0.5, "lead": 0.28, "perSeason": 0.03, "paceMax": 1.6}))

def templates(first):
    """The templates numbered from `first` on."""
    return [duel.level(first + k, "RockPaperScissors", 12, "UIRockPaperScissors", name, sky, LOOK, tune, scenery(accent))
            for k, (name, sky, accent, tune) in enumerate(TUNING)]
