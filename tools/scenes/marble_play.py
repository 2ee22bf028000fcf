# Marble play: the level templates of the skill kind, one per tuning below, and the marble every
# shot is copied from (Props/Marble.json).
from house import *
import kit

# The yard's sand is at y = 0; the marbles start on the line at z = 0 and roll towards +z, where
# the hole is cut into the sand: the yard is laid in four slabs round the hole's mouth, with the
# hole's floor below. The hole's trigger sits inside it, under the mouth, so a marble rolling
# over the mouth is not counted; one that drops in is.
RADIUS = 0.12        # a marble, metres
HOLE = 0.7           # the hole's mouth, metres square
HOLE_DEPTH = 0.4
KERB = (0.2, 0.16)   # the boards round the yard: thick, high

MARBLE = {"name": "Marble", "tag": "Marble", "components": [
    {"type": "MarbleModel", "radius": RADIUS},
    {"type": "Rigidbody", "mass": 1, "isKinematic": True, "useGravity": False, "drag": 0.05, "angularDrag": 0.3,
     "maxAngularVelocity": 120},
    {"type": "SphereCollider", "radius": RADIUS, "material": {"friction": 0.5, "bounciness": 0.35, "rollingFriction": 0.12}},
    {"type": "TrailRenderer", "time": 0.35, "startWidth": 0.2, "endWidth": 0, "startColor": [1, 1, 1, 0.75],
     "endColor": [1, 1, 1, 0], "minVertexDistance": 0.05, "emitting": False},
    {"type": "Marble"}]}

def prefabs():
    return {"Props/Marble.json": MARBLE}

def slab(name, x0, x1, z0, z1, mat="Sand"):
    return box(name, ((x0 + x1) / 2, -0.5, (z0 + z1) / 2), (x1 - x0, 1, z1 - z0), mat, solid=True)

def yard(width, back, far, gx, gz, accent):
    """The sand yard from z = -back to z = far, `width` across, with the hole at (gx, gz), the
    boards round it (open behind the start, where the player stands) and the ground beyond."""
    w, h = width / 2, HOLE / 2
    t, k = KERB
    # The grass round the yard, level with it, in four slabs that leave the yard (and its hole) clear.
    x0, x1, z0, z1, edge = -w - t, w + t, -back, far + t, 40
    grass = lambda name, a, b, c, d: box(name, ((a + b) / 2, -0.51, (c + d) / 2), (b - a, 1, d - c), "Grass", solid=True)
    props = [grass("GrassLeft", -edge, x0, z0 - edge, z1 + edge), grass("GrassRight", x1, edge, z0 - edge, z1 + edge),
             grass("GrassFront", x0, x1, z0 - edge, z0), grass("GrassBack", x0, x1, z1, z1 + edge),
             slab("YardFront", -w, w, -back, gz - h), slab("YardBack", -w, w, gz + h, far),
             slab("YardLeft", -w, gx - h, gz - h, gz + h), slab("YardRight", gx + h, w, gz - h, gz + h),
             box("HoleFloor", (gx, -HOLE_DEPTH - 0.5, gz), (HOLE + 0.1, 1, HOLE + 0.1), "SandDark", solid=True),
             {"name": "Hole", "position": [gx, 0, gz], "components": [{"type": "MarbleHoleModel", "size": HOLE, "depth": HOLE_DEPTH}]},
             {"name": "GoalGlow", "id": "goalGlow", "position": [gx, 0.045, gz], "components": [
                 {"type": "MeshRenderer"}, {"type": "MarbleGlowModel", "size": HOLE, "width": 0.2}]},
             {"name": "GoalTrigger", "tag": "Goal", "position": [gx, -HOLE_DEPTH / 2 - 0.06, gz], "components": [
                 {"type": "BoxCollider", "isTrigger": True, "size": [HOLE - 0.04, HOLE_DEPTH - 0.1, HOLE - 0.04]},
                 {"type": "MarbleGoal", "theGame": "#level"}]},
             # The chalk line the marbles start from.
             box("StartLine", (0, 0.005, -0.2), (width - 0.6, 0.01, 0.08), "White")]
    props += [box("KerbLeft", (-w - t / 2, k / 2, (far - back) / 2), (t, k, far + back), accent, solid=True),
              box("KerbRight", (w + t / 2, k / 2, (far - back) / 2), (t, k, far + back), accent, solid=True),
              box("KerbBack", (0, k / 2, far + t / 2), (width + 2 * t, k, t), accent, solid=True)]
    return props

def scenery(width, far, accent):
    """Round the yard: a low wall behind it, trees and a few crates, kept clear of the views."""
    w = width / 2
    props = [box("BackWall", (0, 1.5, far + 6), (30, 3, 0.6), "Wall", solid=True),
             box("WallStripe", (0, 2.4, far + 5.65), (30, 0.4, 0.1), accent)]
    for k, (x, z) in enumerate([(-w - 3, 2), (w + 3.5, far - 2), (-w - 4, far + 2), (w + 5, -3), (-w - 6, -4)]):
        props.append(box("TreeTrunk%d" % k, (x, 1.0, z), (0.5, 2.0, 0.5), "Orange", mesh="Cylinder"))
        props.append(box("TreeTop%d" % k, (x, 2.9, z), (2.6, 2.6, 2.6), "Grass", mesh="Sphere", shadow=True))
    for k, (x, z) in enumerate([(w + 1.6, 1.5), (-w - 1.5, far - 4)]):
        props.append(box("Crate%d" % k, (x, 0.4, z), (0.8, 0.8, 0.8), "Yellow", shadow=True))
    return props

def icon_row():
    """Seven marbles, one a shot: the two of the hacker mode sit at the ends, so either row is centred."""
    xs = [-220, -110, 0, 110, 220, -330, 330]
    slots = []
    for i, x in enumerate(xs):
        slots.append(node("Slot%d" % i, [rt((0.5, 0.5), (0.5, 0.5), (x, 0), (96, 96))], [
            node("Marble%d" % i, [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (88, 88)), img("circle", [TEAL, PINK, "#5A96EB", YELLOW, GREEN, "#FF9650", "#B48CE6"][i])], [
                node("Glint", [rt((0.5, 0.5), (0.5, 0.5), (-16, 16), (26, 26)), img("circle", [1, 1, 1, 0.85])])], id_="icon%d" % i)]))
    return node("Shots", [rt((0.5, 1), (0.5, 1), (0, -420), (800, 110))], slots, id_="shots")

def mode_button(name, color, text, sub, calls, y, icon=None, text_color=WHITE):
    b = button(name, name[0].lower() + name[1:], rt((0.5, 0.5), (0.5, 0.5), (0, y), (720, 190)), color, text, calls, text_color, 88, icon=icon)
    return [b, label(name + "Sub", sub, rt((0.5, 0.5), (0.5, 0.5), (0, y - 135), (1000, 70)), 44, WHITE, outline=4)]

def marble_hud():
    mode = node("ModeOption", [stretch(), group(0, False)], [
        node("Dim", [stretch(), img("white", [0.16, 0.12, 0.22, 0.55], True)]),
        label("Title", "CHOOSE YOUR MODE", rt((0.5, 0.5), (0.5, 0.5), (0, 560), (1040, 140)), 92, YELLOW, outline=8)]
        + mode_button("ModeNoob", GREEN, "NOOB", "the power helps you", [call("#hud", "UIMarblePlay", "OnModeChosen", 0)], 300)
        + mode_button("ModePro", YELLOW, "PRO", "all the power is yours", [call("#hud", "UIMarblePlay", "OnModeChosen", 1)], 20, text_color=DARK)
        + mode_button("ModeHacker", PINK, "HACKER", "perfect power: +1 marble, +2 shots", [call("#hud", "UIMarblePlay", "WatchVideoForHackerMode")], -260, icon="video"),
        id_="modeOption")
    count = node("Count", [rt((0.5, 1), (0.5, 1), (0, -250), (460, 160)), img("pill", [0.16, 0.12, 0.22, 0.6])], [
        node("Icon", [rt((0, 0.5), (0, 0.5), (90, 0), (100, 100)), img("circle", TEAL)], [
            node("Glint", [rt((0.5, 0.5), (0.5, 0.5), (-18, 18), (30, 30)), img("circle", [1, 1, 1, 0.85])])]),
        label("Text", "0/0", rt((0, 0), (1, 1), (50, 0), (-110, 0)), 100, WHITE, id_="txtCount", outline=7)], id_="countField")
    swipe = kit.use("Hint", "HintSwipe", "hintSwipe", [kit.text_of("Label", "SWIPE TO FLICK!"),
        kit.text_of("Sub", "aim the marble at the hole"),
        {"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, 170]}},
        {"path": "Label", "component": "Text", "fields": {"fontSize": 90}}])
    compliment = label("Compliment", "", rt((0.5, 0.5), (0.5, 0.5), (0, 330), (1040, 220)), 104, YELLOW, id_="txtCompliment", outline=9)
    icons = ["#icon%d" % i for i in range(7)]
    return node("HUD", canvas(1) + [{"type": "UIMarblePlay", "theGame": "#level", "marblesField": "#shots", "marbles": icons,
        "tut": ["#hintSwipe"], "canvasScalers": ["#hud"], "canvas": "#hud", "txtCount": "#txtCount", "countField": "#countField",
        "txtCompliment": "#txtCompliment", "canvasRevive": "#revive", "canvasModeOption": "#modeOption", "panel": "#marblePanel"}], [
        node("Panel", [stretch(), img("white", [0, 0, 0, 0], True)], id_="marblePanel"),
        count, icon_row(), swipe, compliment, mode, kit.revive("revive", "MORE SHOTS?")], id_="hud")

def look(pos, at):
    """A camera marker at `pos` looking at the point `at`: its euler angles (pitch down, yaw)."""
    import math
    dx, dy, dz = at[0] - pos[0], at[1] - pos[1], at[2] - pos[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]

def level(n, name, sky, accent, tune):
    gx, gz, width, spread = tune["goal"][0], tune["goal"][1], tune["width"], tune["spread"]
    back, far = 4, gz + tune["beyond"]
    props = yard(width, back, far, gx, gz, accent) + scenery(width, far, accent)
    props.append({"prefab": "Characters/Player", "name": "Player", "id": "player", "position": [-1.5, 0, -1.1],
                  "euler": [0, 20, 0], "overrides": [{"component": "HyperCharacter", "fields": {"MoveMode": 0}}]})
    props.append({"prefab": "Characters/Guard", "name": "Guard", "id": "guard", "position": [1.9, 0, -2.9], "euler": [0, -45, 0]})
    props.append({"name": "StartLeft", "id": "start1", "position": [-spread, RADIUS, 0]})
    props.append({"name": "StartRight", "id": "start2", "position": [spread, RADIUS, 0]})
    props.append({"name": "Confetti", "id": "confetti", "position": [-1.5, 3, -0.5], "active": False,
                  "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]})
    props.append({"name": "GoalSparks", "id": "goalSparks", "position": [gx, 0.1, gz], "active": False,
                  "components": [{"type": "ParticleSystem", "preset": "sparks", "loop": False}]})
    props.append({"name": "Victory", "id": "victory", "position": [gx, 0.6, gz], "active": False,
                  "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]})
    template = {"prefab": "Props/Marble", "name": "MarbleTemplate", "id": "marbleTemplate", "active": False}
    cam_init = ([5.5, 6.5, -6.5], look([5.5, 6.5, -6.5], [0, 0, gz * 0.45]))
    cam_start = ([gx * 0.3, 3.6, -3.4], look([gx * 0.3, 3.6, -3.4], [gx * 0.5, 0, gz * 0.5]))
    cam_win = ([gx + 1.4, 2.0, gz - 2.4], look([gx + 1.4, 2.0, gz - 2.4], [gx, 0, gz]))
    cam_lose = ([0.2, 3.4, -11.5], look([0.2, 3.4, -11.5], [0.2, 0.8, -2.0]))
    ranges = [{"Min": a, "Max": b} for a, b in tune["modes"]]
    lo, hi = tune["require"]
    return {"name": "Level_%d" % n, "id": "level", "components": [{"type": "MarblePlay", "IsNewSeason": False,
        "GameType": 4, "skybox": sky, "LevelName": name, "GameTitle": name, "GameField": "#field", "eConfetti": "#confetti",
        "camInit": "#camInit", "camStart": "#camStart", "camWin": "#camWin", "camLose": "#camLose",
        "marbleStart1": "#start1", "marbleStart2": "#start2", "marbleTemplate": "#marbleTemplate", "guard": "#guard",
        "player": "#player", "goalMesh": "#goalGlow", "forceRatio": tune["forceRatio"],
        "requireMarblesRange": {"value": lo, "Min": lo, "Max": hi}, "totalMarbles": tune["shots"], "ui": "#hud",
        "eGroundMini": "#goalSparks", "eVictory": "#victory",
        "sfxSwoosh": "marble_swoosh", "sfxHitGoal": "marble_goal", "sfxHitGoalWin": "marble_goal_win",
        "modeForceRanges": ranges, "requireStepSeasons": tune["step"][0], "requireMoreMax": tune["step"][1]}],
        "children": [{"name": "GameField", "id": "field", "children": props}, template,
                     {"name": "CamInit", "id": "camInit", "position": cam_init[0], "euler": cam_init[1]},
                     {"name": "CamStart", "id": "camStart", "position": cam_start[0], "euler": cam_start[1]},
                     {"name": "CamWin", "id": "camWin", "position": cam_win[0], "euler": cam_win[1]},
                     {"name": "CamLose", "id": "camLose", "position": cam_lose[0], "euler": cam_lose[1]},
                     marble_hud()]}

# (title, sky, accent, tuning). "modes" are the forward impulse's bounds (kg m/s on
# a marble of 1 kg) for noob, pro and hacker: noob holds any swipe near the strength that reaches
# the hole, pro lets the swipe decide, hacker holds it on that strength. The first yard has the
# hole straight ahead and near; the second further off to the side, with a wider start line and
# one marble more asked at most. "step": every so many seasons one marble more is asked, up to so
# many more (a set always keeps one shot to spare).
TUNING = []
TUNING.append(("Marble Yard", "sky_day", "Orange", {"goal": (0, 4.5), "width": 5, "spread": 1.0, "beyond": 3.5,
    "forceRatio": 0.009, "require": (2, 3), "shots": 5, "step": (8, 1), "modes": [(3.4, 5.0), (1.0, 9.0), (3.9, 4.4)]}))
TUNING.append(("Long Roll", "sky_noon", "Blue", {"goal": (0.8, 6.0), "width": 6, "spread": 1.4, "beyond": 3.5,
    "forceRatio": 0.01, "require": (2, 4), "shots": 5, "step": (8, 1), "modes": [(4.2, 6.0), (1.0, 10.0), (4.6, 5.0)]}))

def templates(first):
    """The templates numbered from `first` on."""
    return [level(first + k, *t) for k, t in enumerate(TUNING)]
