# Bloody factory: hide from the huggies in the factory hall, or hunt as one.
# The level templates of the kind, one per tuning below.
from house import *
import kit

# The hall's floor is at y = 0, centred on the origin, `w` across (x) and `d` deep (z). Its outer
# walls and the inner walls and machines stand on the "Wall" layer (they block the hunters' sight)
# and are obstacles of the walkable surface the level bakes. The humans start in the south half,
# the player first; the huggies wait in the north. The camera looks north down the hall.
WALL_H = 2.4

def solid(name, x, z, sx, sz, h, comps, euler=0):
    """An obstacle standing on the floor at (x, z): its look, its collider and its nav obstacle."""
    return {"name": name, "layer": "Wall", "position": [x, 0, z], "euler": [0, euler, 0], "components": comps + [
        {"type": "BoxCollider", "center": [0, h / 2, 0], "size": [sx, h, sz]},
        {"type": "NavObstacle", "center": [0, h / 2, 0], "size": [sx, h, sz]}]}

def wall(name, x, z, sx, sz, h=WALL_H):
    return solid(name, x, z, sx, sz, h, [{"type": "FactoryPropModel", "kind": 3, "size": [sx, h, sz]}])

def machine(name, x, z, kind, sx, sz, h, accent=0, euler=0):
    return solid(name, x, z, sx, sz, h, [{"type": "FactoryPropModel", "kind": kind, "size": [sx, h, sz], "accent": accent}], euler)

def hall(w, d, inner):
    """The floor, its painted lanes, the four outer walls and the pieces inside."""
    hw, hd = w / 2, d / 2
    props = [{"name": "Floor", "position": [0, -0.5, 0], "scale": [w, 1, d], "components": [
                {"type": "MeshRenderer", "mesh": "Cube", "material": "Floor"}, {"type": "BoxCollider"}, {"type": "NavWalkable"}]},
             box("LaneLeft", (-hw + 1.2, 0.01, 0), (0.25, 0.02, d - 2), "Yellow"),
             box("LaneRight", (hw - 1.2, 0.01, 0), (0.25, 0.02, d - 2), "Yellow"),
             box("PenLine", (0, 0.01, hd - 5), (w - 3, 0.02, 0.3), "Pink"),
             # The yard round the hall, a shade below its floor: a tall phone's view reaches past
             # the outer walls, and there it should find ground, not the void.
             box("Yard", (0, -0.53, 0), (w + 60, 1, d + 60), "Dark"),
             wall("WallSouth", 0, -hd - 0.5, w + 2, 1, 1.2), wall("WallNorth", 0, hd + 0.5, w + 2, 1, 3.2),
             wall("WallWest", -hw - 0.5, 0, 1, d), wall("WallEast", hw + 0.5, 0, 1, d)]
    for k, piece in enumerate(inner):
        kind = piece[0]
        if kind == "wall":
            props.append(wall("Wall%d" % k, *piece[1:]))
        else:
            props.append(machine("%s%d" % (kind.capitalize(), k), piece[1], piece[2], {"press": 0, "crates": 1, "conveyor": 2}[kind], *piece[3:]))
    # Lamps hanging over the hall, kept above the camera's view of the floor.
    for k, (x, z) in enumerate([(-hw / 2, -hd / 2), (hw / 2, -hd / 2), (-hw / 2, hd / 2), (hw / 2, hd / 2)]):
        props.append(box("Lamp%d" % k, (x, 6.5, z), (1.4, 0.2, 0.6), "Yellow"))
    return props

HUMAN_SKINS = [0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12]  # every outfit but the guard's and the huggy's fur

def human(k, x, z, tune):
    fields = {"MoveSpeed": tune["humanSpeed"], "presetSkins": HUMAN_SKINS}
    n = {"prefab": "Characters/Human", "name": "Human%d" % k, "id": "human%d" % k, "position": [x, 0, z],
         "overrides": [{"component": "Human", "fields": fields}]}
    if k == 0:
        # The first human is the player's when it hides: a yellow ring at its feet says which one.
        fields["indicator"] = "#playerRing"
        n["children"] = [{"name": "PlayerRing", "id": "playerRing", "active": False, "position": [0, 0.03, 0], "scale": [1.1, 0.02, 1.1],
                          "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "material": "Yellow"}]}]
    return n

def huggy(k, x, z, tune):
    # The fur stays the huggy's own whatever the set-up draws.
    fields = {"MoveSpeed": tune["huggySpeed"], "hearRange": tune["hearRange"], "osiTemplate": "#huggyArrow",
              "presetSkins": [11], "presetHeadsets": [0]}
    return {"prefab": "Characters/Huggy", "name": "Huggy%d" % k, "id": "huggy%d" % k, "position": [x, 0, z], "euler": [0, 180, 0],
            # Rays every 15 degrees round the circle, so no one standing beside a huggy slips between them.
            "overrides": [{"component": "Huggy", "fields": fields}, {"path": "CircleFOV", "component": "CircleFOV", "fields": {"_segments": 24}}],
            "children": [{"name": "Face", "components": [{"type": "HuggyFaceModel", "height": 2.85}]}]}

def timer(humans):
    """The play clock: its seconds on a pill and the bar that empties under them, and the row of
    caught dots below, shown with it when the hunt starts."""
    return node("Timer", [rt((0.5, 1), (0.5, 1), (0, -250), (330, 150)), img("pill", [0.16, 0.12, 0.22, 0.6])], [
        dots(humans),
        label("Seconds", "00", rt((0, 0.2), (1, 1), (0, 0), (0, 0)), 96, WHITE, id_="txtClock", outline=7),
        node("Bar", [rt((0.5, 0), (0.5, 0), (0, 26), (260, 22)), img("pill", [0, 0, 0, 0.35])], [
            node("Fill", [rt((0, 0), (1, 1), (0, 0), (-6, -6)), img("pill", YELLOW, fillMethod="Horizontal", fillAmount=1)], id_="timeFill")])],
        id_="timer", active=False)

def dots(n):
    """One slot a human, its red dot lit while that many are caught."""
    step = 86
    slots = []
    for i in range(n):
        x = (i - (n - 1) / 2) * step
        slots.append(node("Slot%d" % i, [rt((0.5, 0.5), (0.5, 0.5), (x, 0), (70, 70)), img("circle", [0.16, 0.12, 0.22, 0.55])], [
            node("Dot%d" % i, [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (52, 52)), img("circle", RED)], [
                node("Cross", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (34, 34)), img("cross", WHITE)])], id_="dot%d" % i, active=False)]))
    return node("Caught", [rt((0.5, 0), (0.5, 0), (0, -70), (n * step, 80))], slots, id_="caught")

def role_button(name, color, text, sub, calls, y, icon=None, text_color=WHITE):
    b = button(name, name[0].lower() + name[1:], rt((0.5, 0.5), (0.5, 0.5), (0, y), (820, 190)), color, text, calls, text_color, 76, icon=icon)
    return [b, label(name + "Sub", sub, rt((0.5, 0.5), (0.5, 0.5), (0, y - 135), (1000, 70)), 46, WHITE, outline=4)]

def factory_hud(n, humans, boost):
    ui = "UIBloodyFactory"
    roles = node("RoleOption", [stretch(), group(0, False)], [
        node("Dim", [stretch(), img("white", [0.16, 0.12, 0.22, 0.55], True)]),
        label("Title", "HIDE OR HUNT?", rt((0.5, 0.5), (0.5, 0.5), (0, 560), (1040, 150)), 100, YELLOW, outline=8)]
        + role_button("HideButton", GREEN, "HIDE", "hide from the huggies", [call("#hud", ui, "OnButtonHide")], 300)
        + role_button("SpeedButton", YELLOW, "HIDE FASTER", "run %d%% faster" % round((boost - 1) * 100),
                      [call("#hud", ui, "OnButtonSpeedUp", boost)], 20, icon="video", text_color=DARK)
        + role_button("HuggyButton", PINK, "PLAY HUGGY", "hunt the humans down", [call("#hud", ui, "OnButtonPlayAsHuggy")], -260, icon="video"),
        id_="roleOption")
    countdown = node("Countdown", [rt((0.5, 0.5), (0.5, 0.5), (0, 330), (1040, 420)), txt("", 90, WHITE, outline=8)], id_="txtCountDown", active=False)
    time_out = label("TimeOut", "TIME'S UP!", rt((0.5, 0.5), (0.5, 0.5), (0, 250), (1040, 220)), 130, YELLOW, id_="txtTimeOut", outline=10)
    time_out["active"] = False
    move = kit.use("Hint", "HintMove", "hintMove", [kit.text_of("Label", "DRAG TO MOVE"), kit.text_of("Sub", "keep out of their sight!")])
    arrow = node("HuggyArrow", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110)), {"type": "OffscreenArrow", "edgeOffset": 90,
                 "worldOffset": [0, 2, 0]}, img("arrow", PINK)], id_="huggyArrow")
    comp = {"type": ui, "theGame": "#level", "txtClock": "#txtClock", "txtCountDown": "#txtCountDown", "timeOutText": "#txtTimeOut",
            "tut": ["#hintMove"], "canvasScalers": ["#hud"], "timer": "#timer", "timeFill": "#timeFill", "touchPad": "#touchPad",
            "sfxTick": "factory_tick", "canvasRevive": "#revive", "canvasRoleOption": "#roleOption",
            "humanCaughtDots": ["#dot%d" % i for i in range(humans)], "txtHintSub": "Level_%d/HUD/HintMove/Sub" % n,
            "hunterHint": "catch them all!"}
    return node("HUD", canvas(1) + [comp], [
        kit.touch_pad("touchPad"),
        node("Arrows", [stretch()], [arrow], id_="osiCanvas"),
        timer(humans), countdown, time_out, move, roles, kit.revive("revive", "ONE MORE TRY?")], id_="hud")

def level(n, name, sky, tune):
    w, d = tune["size"]
    props = hall(w, d, tune["inner"])
    humans = [human(k, x, z, tune) for k, (x, z) in enumerate(tune["humans"])]
    huggies = [huggy(k, x, z, tune) for k, (x, z) in enumerate(tune["huggies"])]
    props += humans + huggies
    px, pz = tune["humans"][0]
    props.append({"name": "Confetti", "id": "confetti", "position": [px, 3, pz], "active": False,
                  "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]})
    cams = {
        "camReady": ([0, 26, -d / 2 - 2], [68, 0, 0]),
        "camStart": ([0, 14, -6], [64, 0, 0]),
        "camReadySeek": ([0, 18, d / 2 - 14], [58, 0, 0]),
        "camStartSeek": ([0, 14, d / 2 - 10], [66, 0, 0]),
    }
    children = [{"name": "GameField", "id": "field", "children": props}]
    for key, (pos, euler) in cams.items():
        children.append({"name": key[0].upper() + key[1:], "id": key, "position": pos, "euler": euler})
    children.append(factory_hud(n, len(humans), tune["boost"]))
    comp = {"type": "BloodyFactory", "IsNewSeason": False, "GameType": 10, "skybox": sky, "LevelName": name, "GameTitle": name,
            "GameField": "#field", "eConfetti": "#confetti",
            "ListHumans": ["#human%d" % k for k in range(len(humans))], "ListHuggyWuggys": ["#huggy%d" % k for k in range(len(huggies))],
            "ui": "#hud", "camReady": "#camReady", "camStart": "#camStart", "camReadySeek": "#camReadySeek", "camStartSeek": "#camStartSeek",
            "stageDuration": tune["duration"], "startCountdown": tune["countdown"], "osiCanvas": "#osiCanvas",
            "sfxKillerLaugh": "factory_laugh", "sfxRescue": "factory_cage_open",
            "huggySpeedPerSeason": tune["perSeason"], "huggySpeedMax": tune["speedMax"]}
    return {"name": "Level_%d" % n, "id": "level",
            "components": [comp, {"type": "NavSurfaceBuilder", "agentRadius": 0.45, "cellSize": 0.25}],
            "children": children}

# (title, sky, tuning). The first hall is smaller, with six humans and two huggies
# among a few machines; the second is wider and longer, split by two walls into lanes, with eight
# humans and three huggies and a longer clock. A huggy walks a little slower than a human, and a
# little faster each season up to `speedMax` of its pace; it hears a walking human within
# `hearRange` metres, a little beyond the tip of its cone (any further, and a hider who slips
# away from one huggy is heard by another across the hall). Inner pieces: ("wall", x, z, sx, sz)
# or (machine, x, z, sx, sz, height, accent[, yaw]).
TUNING = []
TUNING.append(("Night Shift", "sky_dusk", {"size": (20, 28), "duration": 40, "countdown": 5, "boost": 1.3,
    "humanSpeed": 2.6, "huggySpeed": 2.25, "hearRange": 8, "perSeason": 0.015, "speedMax": 1.15,
    "inner": [("press", -5.5, -4, 3, 2.4, 2.6, 0), ("crates", 5, -3, 2.6, 1.6, 2.2, 1), ("conveyor", 0, 4, 7, 1.6, 1.4, 2),
              ("press", 6, 6.5, 2.4, 2.4, 2.8, 3), ("crates", -6, 7, 2.4, 1.6, 2.2, 0)],
    "humans": [(0, -9), (-6, -10), (6, -9), (-3, -1), (7, 1), (-7, 1)],
    "huggies": [(-3, 11), (3, 11)]}))
TUNING.append(("Assembly Line", "sky_noon", {"size": (24, 32), "duration": 50, "countdown": 5, "boost": 1.3,
    "humanSpeed": 2.6, "huggySpeed": 2.2, "hearRange": 8, "perSeason": 0.015, "speedMax": 1.15,
    "inner": [("wall", -6, 0, 1, 10), ("wall", 6, 0, 1, 10), ("press", 0, -5, 3, 2.4, 2.6, 1), ("conveyor", 0, 4, 6, 1.6, 1.4, 0),
              ("crates", -9.5, -8, 2.4, 1.6, 2.2, 2), ("crates", 9.5, 8, 2.4, 1.6, 2.2, 3), ("press", -9.5, 8.5, 2.4, 2.4, 2.8, 2),
              ("press", 9.5, -8.5, 2.4, 2.4, 2.8, 0)],
    "humans": [(0, -11), (-8, -12), (8, -12), (-3, -9), (3, 0), (-9, 1), (9, 2), (-3, 9)],
    "huggies": [(-6, 13), (0, 13), (6, 13)]}))

def templates(first):
    """The templates numbered from `first` on."""
    return [level(first + k, *t) for k, t in enumerate(TUNING)]
