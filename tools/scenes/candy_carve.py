# Candy carve: the level templates of the skill kind, one per tuning below, the box every table
# holds (Props/CandyBox.json) and the candies with their shapes (Props/Candy<Shape>.json).
import math
from house import *
import kit

# A box is a tray TRAY across and deep with its lid on; its candy lies CANDY_Y above the box's foot,
# clear of the tray's floor, so broken pieces have somewhere to drop to.
TRAY = (2.7, 0.35, 2.7)
LID = (2.8, 0.3, 2.8)
CANDY_Y = 0.24
TABLE_Y = 0.7       # the table's top, where the boxes stand
# The candy: its rim, the shape's reach from the middle, the groove's width and the thickness.
RADIUS, SIZE, BAND, THICK = 1.1, 0.72, 0.2, 0.08
# Pieces of each part: the groove's ring, the shape's sectors and the outer pieces round it. The
# ring is cut fine, about 0.105 m of groove a piece whatever the shape, so carving is a steady
# run of taps along the line (some forty), not a handful; the groove stays as wide as ever, so
# aiming is no harder.
RING = {"Circle": 43, "Triangle": 36, "Star": 44, "Heart": 38}
SHAPE_PIECES, OUTER_PIECES = 6, 10
# The carving view sits 3.8 m behind the chosen box (the level puts it there) at this height over
# the candy, looking down at it.
CARVE_UP = 4.1

PRINTS = {"Circle": 0, "Triangle": 1, "Star": 2, "Heart": 3}

def candy(shape):
    """A candy of separate pieces, each tagged by the part it is in."""
    parts = [(0, "CandyPiece", "Shape", SHAPE_PIECES), (1, "CandyPieceToBreak", "Ring", RING[shape]),
             (2, "Untagged", "Outer", OUTER_PIECES)]
    pieces = []
    for part, tag, name, count in parts:
        for k in range(count):
            n = {"name": "%s%d" % (name, k), "components": [
                {"type": "CandyPieceModel", "shape": shape, "part": part, "index": k, "count": count,
                 "radius": RADIUS, "size": SIZE, "band": BAND, "thickness": THICK},
                {"type": "CandyPiece"}]}
            if tag != "Untagged":
                n["tag"] = tag
            pieces.append(n)
    return {"name": shape, "children": pieces}

# The box: the lid ("Top", which the animator's "Open" lifts away) on the tray, the closed box's
# collider over both, and the floor the broken pieces land on.
CANDY_BOX = {"name": "CandyBox", "id": "box", "components": [
    {"type": "Animator", "controller": "CandyBox"},
    {"type": "AnimationEventController"},
    {"type": "BoxCollider", "center": [0, (TRAY[1] + LID[1]) / 2, 0], "size": [LID[0], TRAY[1] + LID[1], LID[2]]},
    {"type": "CandyBox", "anim": "#box", "animEvent": "#box", "top": "#top", "box": "#box", "CandyBase": "#candyBase"}],
    "children": [
        {"name": "Tray", "components": [{"type": "CandyTrayModel", "size": list(TRAY)},
            {"type": "BoxCollider", "center": [0, 0.06, 0], "size": [TRAY[0], 0.12, TRAY[2]]}]},
        {"name": "Top", "id": "top", "position": [0, TRAY[1], 0], "components": [{"type": "CandyLidModel", "size": list(LID)}]},
        {"name": "CandyBase", "id": "candyBase", "position": [0, CANDY_Y, 0]}]}

def prefabs():
    out = {"Props/CandyBox.json": CANDY_BOX}
    for shape in RING:
        out["Props/Candy%s.json" % shape] = candy(shape)
    return out

def look_at(pos, target):
    dx, dy, dz = (target[i] - pos[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 1), round(yaw, 1), 0]

def placeholder(name, id_, pos, target):
    return {"name": name, "id": id_, "position": list(pos), "euler": look_at(pos, target)}

def candy_hud():
    placed = lambda y: {"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, y]}}
    sized = lambda label, sub: [{"path": "Label", "component": "Text", "fields": {"fontSize": label}},
                                {"path": "Sub", "component": "Text", "fields": {"fontSize": sub}}]
    choose = kit.use("Hint", "HintChoose", "hintChoose", [kit.text_of("Label", "CHOOSE A CANDY!"),
        kit.text_of("Sub", "tap a box to open it"), placed(330)] + sized(90, 54))
    outline = kit.use("Hint", "HintOutline", "hintOutline", [kit.text_of("Label", "TAP THE OUTLINE!"),
        kit.text_of("Sub", "break the shape out, don't crack it"), placed(260)] + sized(90, 50))
    start = kit.use("Hint", "HintStart", "hintStart", [kit.text_of("Label", "CARVE THE CANDY!"),
        kit.text_of("Sub", "open a box and break out its shape"), placed(1250)] + sized(84, 48))
    timer = node("Timer", [stretch()], [
        node("Back", [rt((0, 1), (0, 1), (185, -150), (330, 140)), img("pill", OUT)]),
        kit.clock("txtClock")], id_="timer")
    return node("HUD", canvas(1) + [{"type": "UICarveCandy", "tut": ["#hintChoose", "#hintOutline", "#hintStart"],
        "animClockBlinkin": "#txtClock", "canvasScalers": ["#hud"], "canvas": "#hud", "timer": "#timer",
        "txtClock": "#txtClock", "theGame": "#level", "panel": "#candyPanel"}], [
        node("Panel", [stretch(), img("white", [0, 0, 0, 0], True)], id_="candyPanel"),
        timer, choose, outline, start], id_="hud")

def scenery(width, depth, accent):
    far = depth / 2 + 12
    props = [box("Ground", (0, -0.5, 3), (60, 1, 60), "Sand", solid=True),
             box("Rug", (0, 0.01, 1), (width + 6, 0.02, depth + 8), "SandDark"),
             box("BackWall", (0, 5, far + 2), (44, 10, 1), accent, solid=True),
             box("BackStripe", (0, 1.6, far + 1.4), (44, 1.0, 0.2), "White"),
             box("SideWallL", (-16, 5, 3), (1, 10, 40), "Wall", solid=True),
             box("SideWallR", (16, 5, 3), (1, 10, 40), "Wall", solid=True)]
    props[0]["tag"] = "Ground"
    # Paper lanterns in the house colours along the back wall.
    for k, x in enumerate(range(-12, 13, 4)):
        props.append(box("Lantern%d" % k, (x, 7.5, far + 1), (1.1, 1.4, 1.1), ["Pink", "Yellow", "Teal", "Orange"][k % 4],
                         mesh="Sphere"))
    return props

def table(width, depth):
    """The table the boxes stand on: a cloth-covered top on four legs."""
    hx, hz = width / 2 - 0.4, depth / 2 - 0.4
    out = [box("TableTop", (0, TABLE_Y - 0.1, 0), (width, 0.2, depth), "White", solid=True),
           box("TableCloth", (0, TABLE_Y - 0.25, 0), (width + 0.1, 0.3, depth + 0.1), "Pink")]
    for k, (x, z) in enumerate([(-hx, -hz), (hx, -hz), (-hx, hz), (hx, hz)]):
        out.append(box("TableLeg%d" % k, (x, (TABLE_Y - 0.4) / 2, z), (0.25, TABLE_Y - 0.4, 0.25), "Wall"))
    return out

def level(n, name, sky, accent, tune):
    cols, rows, gap = tune["cols"], tune["rows"], 0.35
    step = LID[0] + gap
    width, depth = cols * step + 0.6, rows * step + 0.6
    boxes, ids = [], []
    for r in range(rows):
        for c in range(cols):
            k = r * cols + c
            x = (c - (cols - 1) / 2) * step
            z = ((rows - 1) / 2 - r) * step  # the first row is the nearest the camera
            shade = [{"path": "Tray", "component": "CandyTrayModel", "fields": {"colour": k % 4}},
                     {"path": "Top", "component": "CandyLidModel", "fields": {"colour": k % 4}}]
            boxes.append({"prefab": "Props/CandyBox", "name": "CandyBox%d" % k, "id": "box%d" % k,
                          "position": [round(x, 3), TABLE_Y, round(z, 3)], "overrides": shade})
            ids.append("#box%d" % k)
    back = depth / 2 + 4.5  # the player's place, a few strides behind the table
    props = scenery(width, depth, accent) + table(width, depth) + boxes
    props.append({"prefab": "Characters/Player", "name": "Player", "id": "player", "position": [0, 0, back], "euler": [0, 180, 0]})
    crowd = []
    for k in range(tune["crowd"]):
        x = ((k % 4) - 1.5) * 2.6 + (1.3 if (k // 4) % 2 else 0)
        z = back + 4.0 + (k // 4) * 1.8
        props.append({"prefab": "Characters/Contestant", "name": "Contestant%d" % k, "id": "ai%d" % k,
                      "position": [round(x, 2), 0, round(z, 2)], "euler": [0, 180, 0]})
        crowd.append("#ai%d" % k)
    guards = []
    for k, x in enumerate((-width / 2 - 2.5, width / 2 + 2.5)):
        props.append({"prefab": "Characters/Guard", "name": "Guard%d" % k, "id": "guard%d" % k,
                      "position": [round(x, 2), 0, back + 1.5], "euler": [0, -90 if x > 0 else 90, 0]})
        guards.append("#guard%d" % k)
    props.append({"prefab": "Characters/Guard", "name": "Executor", "id": "executor",
                  "position": [2.4, 0, back + 2.2], "euler": [0, -130, 0]})
    # The level holds the hand 0.4 m over the piece it points at; the glove hangs that far below it,
    # so its fingertip taps the candy as it bobs. It is kept small and tipped in from the side, as a
    # finger comes in, so that it hides as little of the candy as it can.
    props.append({"name": "TutHand", "id": "tutHand", "active": False, "children": [
        {"name": "Glove", "position": [0, -0.4, 0], "euler": [0, 0, -25], "components": [{"type": "CandyHandModel", "scale": 0.7}]}]})
    props.append({"name": "Confetti", "id": "confetti", "position": [0, 4, back - 1], "active": False,
                  "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]})
    candies = [{"prefab": "Props/Candy%s" % s, "name": s, "id": "candy%s" % s, "active": False} for s in tune["shapes"]]
    props.append({"name": "Candies", "children": candies})
    top = TABLE_Y + CANDY_Y
    chooser = tune["choose"]
    cams = [placeholder("CamInit", "camInit", tune["init"], (0, 1.2, back - 3)),
            placeholder("CamChoose", "camChoose", chooser, (0, TABLE_Y, 0.3)),
            placeholder("CamCarve", "camCarve", (0, top + CARVE_UP, -3.8), (0, top, 0)),
            placeholder("CamFail", "camFail", (-2.4, 3.2, depth / 2 - 0.6), (0.9, 1.0, back + 0.9)),
            placeholder("CamWin", "camWin", (1.5, 2.6, depth / 2 + 0.4), (0, 1.2, back))]
    return {"name": "Level_%d" % n, "id": "level", "components": [{"type": "CandyCarve", "IsNewSeason": False, "GameType": 2,
        "skybox": sky, "LevelName": name, "GameTitle": name, "GameField": "#field", "eConfetti": "#confetti",
        "duration": tune["duration"], "durationLessPerSeason": tune["lessPerSeason"], "durationLeast": tune["least"],
        "camInitPlaceholder": "#camInit", "listCandyTemplates": ["#candy%s" % s for s in tune["shapes"]],
        "camChoosePlaceholder": "#camChoose", "camFailPlaceholder": "#camFail", "camWinPlaceholder": "#camWin",
        "camCarvePlaceholder": "#camCarve", "listCandyBoxes": ids, "listAICharacters": crowd, "listGuards": guards,
        "playerCharacter": "#player", "ui": "#hud", "executor": "#executor",
        "sfxCracks": ["candy_crack0", "candy_crack1", "candy_crack2"], "tutHand": "#tutHand"}],
        "children": [{"name": "GameField", "id": "field", "children": props}] + cams + [candy_hud()]}

# (title, sky, accent, tuning). The first table is a row of three boxes with every
# shape and a roomy clock; the second a square of four with the harder shapes (the longest
# grooves) and less time. A careful player needs about 0.4 s a piece, so some 16 s for the longest
# ring: the first clock leaves a dawdler room, the second only a steady hand. Each season takes half
# a second off the clock, down to a floor that still leaves a careful player a few seconds.
TUNING = []
TUNING.append(("Honey Trio", "sky_noon", "Teal", {"cols": 3, "rows": 1, "duration": 34, "lessPerSeason": 0.5, "least": 25, "crowd": 8,
    "shapes": ["Circle", "Triangle", "Star", "Heart"], "init": (8, 9, -11), "choose": (0, 11, -13)}))
TUNING.append(("Sugar Square", "sky_dusk", "Pink", {"cols": 2, "rows": 2, "duration": 26, "lessPerSeason": 0.5, "least": 22, "crowd": 6,
    "shapes": ["Triangle", "Star", "Heart"], "init": (-8, 9.5, -10), "choose": (0, 10.5, -10)}))

def templates(first):
    """The templates numbered from `first` on."""
    return [level(first + k, *t) for k, t in enumerate(TUNING)]
