# Colour sort: sort the balls into containers of one colour before the clock runs out.
# The level templates of the kind: a stand of glass tubes in rows climbing away from the viewer,
# several boards a template (one is played a season, the later ones with more colours), each
# board's tubes with their starting balls placed and listed.
from house import *
import kit
import math

# The tubes: balls RADIUS across half, stacked PITCH apart from SLOT0 over a tube's foot; the port
# where a lifted ball hovers is PORT over the foot, clear of the rim at TUBE_H.
RADIUS, PITCH, SLOT0 = 0.17, 0.36, 0.27
TUBE_R, TUBE_H, PORT = 0.2, 1.62, 2.0
CAPACITY = 4
COLOURS = "GPRYBC"  # Green, Pink, Red, Yellow, Blue, Cyan: the game's colour numbers 0 to 5

def look(pos, at):
    """A marker at `pos` looking at the point `at`: its euler angles (pitch down, yaw)."""
    dx, dy, dz = at[0] - pos[0], at[1] - pos[1], at[2] - pos[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]

def marker(name, id_, pos, at):
    return {"name": name, "id": id_, "position": [round(v, 3) for v in pos], "euler": look(pos, at)}

def slots():
    return [[0, round(SLOT0 + PITCH * i, 3), 0] for i in range(CAPACITY)]

def tube(b, k, pos, balls, accent):
    """Container k of board b at `pos`, holding `balls` (colour letters, bottom first)."""
    cid = "b%dc%d" % (b, k)
    colours = [COLOURS.index(ch) for ch in balls] + [0] * (CAPACITY - len(balls))
    kids, refs = [], []
    for i, ch in enumerate(balls):
        bid = "%sb%d" % (cid, i)
        kids.append({"name": "Ball%d" % i, "id": bid, "position": slots()[i],
                     "components": [{"type": "ColorSortTarget", "Color": COLOURS.index(ch), "radius": RADIUS}]})
        refs.append("#" + bid)
    return {"name": "Tube%d" % k, "id": cid, "position": [round(v, 3) for v in pos], "components": [
        {"type": "ColorSortTubeModel", "radius": TUBE_R, "height": TUBE_H, "accent": accent},
        # The tube and the port over it take the taps: a lifted ball is tapped where it hovers.
        {"type": "BoxCollider", "center": [0, 1.08, 0], "size": [0.64, 2.25, 0.64]},
        {"type": "ColorSortContainer", "Targets": refs, "Slots": slots(), "Port": [0, PORT, 0], "ID": k,
         "Board": "#board%d" % b, "Colors": colours, "ColorTargetTemplate": "#ballTemplate",
         "PreinstalledSlots": len(balls)}], "children": kids}

def board(b, stacks, rows, stand):
    """Board b: `stacks` (one string of colour letters a tube) set out in `rows` (tubes a row,
    front row first) on the stand's steps."""
    step, depth, gap, base = stand["step"], stand["depth"], stand["gap"], stand["base"]
    tubes, refs, k = [], [], 0
    for r, count in enumerate(rows):
        for c in range(count):
            x = (c - (count - 1) / 2) * gap
            # A bowed row: the tubes at its ends stand a little nearer, as round a table.
            z = r * depth - stand["bow"] * abs(c - (count - 1) / 2) ** 2
            tubes.append(tube(b, k, (x, base + r * step, z), stacks[k], (b + r) % 5 if stand["mixed"] else stand["accent"]))
            refs.append("#b%dc%d" % (b, k))
            k += 1
    assert k == len(stacks), "every tube of board %d needs a row" % b
    # The hand's first move: the top ball of the first full tube into the first empty one.
    first = next(i for i, s in enumerate(stacks) if len(s) == CAPACITY)
    empty = next(i for i, s in enumerate(stacks) if not s)
    sparks = {"name": "Sparkle", "id": "b%dfx" % b, "active": False, "components": [
        {"type": "ParticleSystem", "preset": "confetti", "loop": False, "playOnAwake": False, "startSpeed": [2, 4.5],
         "startSize": [0.06, 0.11], "startLifetime": [0.8, 1.4], "bursts": [{"time": 0, "count": [36, 48]}], "angle": 30}]}
    return {"name": "Board%d" % b, "id": "board%d" % b, "active": False, "components": [
        {"type": "ColorSortBoard", "containers": refs, "eComplete": "#b%dfx" % b, "tutContainerIndexes": [first, empty],
         "sfxTargetMove": "sort_drop", "sfxContainerComplete": "sort_complete"}], "children": tubes + [sparks]}

def sort_hud():
    placed = lambda y: {"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, y]}}
    sized = lambda label, sub: [{"path": "Label", "component": "Text", "fields": {"fontSize": label}},
                                {"path": "Sub", "component": "Text", "fields": {"fontSize": sub}}]
    start = kit.use("Hint", "HintStart", "hintStart", [kit.text_of("Label", "SORT THE COLOURS!"),
        kit.text_of("Sub", "one colour to a tube"), placed(1240)] + sized(80, 50))
    how = kit.use("Hint", "HintHow", "hintHow", [kit.text_of("Label", "TAP A TUBE, THEN ANOTHER"),
        kit.text_of("Sub", "its top ball moves over"), placed(150)] + sized(58, 50)
        + [{"path": "Label", "component": "RectTransform", "fields": {"sizeDelta": [1060, 120]}}])
    timer = node("Timer", [stretch()], [
        node("Back", [rt((0, 1), (0, 1), (185, -150), (330, 140)), img("pill", OUT)]),
        kit.clock("txtClock")], id_="timer")
    revive = kit.use("Revive", "Revive", "revive", [kit.text_of("Title", "MORE TIME?"),
        kit.text_of("ReviveButton/Label", "+30 SECONDS"),
        {"path": "ReviveButton/Label", "component": "Text", "fields": {"fontSize": 66}}])
    return node("HUD", canvas(1) + [{"type": "UIColorSort", "canvasScalers": ["#hud"], "canvas": "#hud", "game": "#level",
        "tuts": ["#hintStart", "#hintHow"], "timer": "#timer", "touchPad": "#sortPanel", "txtClock": "#txtClock",
        "canvasRevive": "#revive", "animClockBlinkin": "#txtClock"}], [
        node("Panel", [stretch(), img("white", [0, 0, 0, 0], True)], id_="sortPanel"),
        timer, start, how, revive], id_="hud")

def room(stand, width, accent):
    """The playroom round the stand: floor, a rug, the back wall with a stripe, shelves of toys."""
    back = stand["depth"] * 2 + 3
    props = [box("Floor", (0, -0.5, 2), (40, 1, 40), "Sand", solid=True),
             box("Rug", (0, 0.01, -1.2), (width + 3, 0.02, 3.4), "SandDark"),
             box("BackWall", (0, 5, back + 0.5), (40, 10, 1), "Wall", solid=True),
             box("WallStripe", (0, 2.2, back - 0.05), (40, 0.5, 0.1), accent),
             box("WallStripeHigh", (0, 7.2, back - 0.05), (40, 0.2, 0.1), accent)]
    props[0]["tag"] = "Ground"
    # Two charts of coloured dots on the wall, and bunting along its top.
    for k, x in enumerate([-2.4, 2.4]):
        props.append(box("Chart%d" % k, (x, 5.6, back - 0.06), (1.4, 1.7, 0.06), "White"))
        for j, mat in enumerate(["Pink", "Teal", "Yellow", "Blue"][k:] + ["Pink", "Teal", "Yellow", "Blue"][:k]):
            props.append(box("ChartDot%d_%d" % (k, j), (x - 0.32 + 0.64 * (j % 2), 5.92 - 0.64 * (j // 2), back - 0.1),
                             (0.45, 0.45, 0.05), mat, mesh="Sphere"))
    for k in range(15):
        props.append(box("Flag%d" % k, (-7 + k, 7.6, back - 0.08), (0.5, 0.5, 0.04), ["Pink", "Yellow", "Teal", "Blue", "Orange"][k % 5],
                         euler=(0, 0, 45)))
    # Toy blocks and balls along the wall, in the balls' colours.
    for k, x in enumerate([-5.5, -4.2, 4.4, 5.6]):
        props.append(box("Block%d" % k, (x, 0.35, back - 1.2), (0.7, 0.7, 0.7), ["Teal", "Pink", "Yellow", "Blue"][k],
                         euler=(0, 20 * k, 0), shadow=True))
    for k, x in enumerate([-4.8, 5.0]):
        props.append(box("ToyBall%d" % k, (x, 1.05, back - 1.2), (0.7, 0.7, 0.7), ["Orange", "Teal"][k], mesh="Sphere", shadow=True))
    return props

def level(n, name, sky, accent, tune):
    stand = tune["stand"]
    rows = max(len(r) for r in tune["rows"])
    widest = max(max(r) for r in tune["rows"])
    width = (widest - 1) * stand["gap"] + 1.4
    props = room(stand, width, accent)
    props.append({"name": "Stand", "position": [0, 0, 0], "components": [
        {"type": "ColorSortStandModel", "rows": rows, "width": round(width, 3), "step": stand["step"], "depth": stand["depth"],
         "base": stand["base"], "accent": stand["trim"]}]})
    props.append({"prefab": "Characters/Player", "name": "Player", "id": "player", "position": [-1.4, 0, -3.0],
                  "euler": [0, 10, 0], "overrides": [{"component": "HyperCharacter", "fields": {"MoveMode": 0}}]})
    props.append({"prefab": "Characters/Guard", "name": "Guard", "id": "guard", "position": [1.5, 0, -3.5], "euler": [0, -100, 0]})
    props.append({"name": "TutHand", "id": "tutHand", "active": False, "components": [{"type": "ColorSortHandModel", "scale": 0.9}]})
    props.append({"name": "Confetti", "id": "confetti", "position": [0, stand["base"] + 2.5, -0.8], "active": False,
                  "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]})
    boards = [board(b, stacks, r, stand) for b, (stacks, r) in enumerate(zip(tune["boards"], tune["rows"]))]
    template = {"name": "BallTemplate", "id": "ballTemplate", "active": False,
                "components": [{"type": "ColorSortTarget", "radius": RADIUS}]}
    top = stand["base"] + (rows - 1) * stand["step"] + PORT
    mid = (stand["base"] + top) / 2
    far = (rows - 1) * stand["depth"] / 2
    cams = [marker("CamInit", "camInit", (3.5, mid + 2.6, -7.2), (0, mid - 0.4, far)),
            marker("CamPlay", "camPlay", (0, mid + tune["camUp"], -tune["camBack"]), (0, mid - 0.05, far)),
            marker("CamOver", "camOver", (0, 2.5, -9.8), (0.05, 1.0, -3.0))]
    return {"name": "Level_%d" % n, "id": "level", "components": [{"type": "ColorSort", "IsNewSeason": False,
        "GameType": 9, "skybox": sky, "LevelName": name, "GameTitle": name, "GameField": "#field", "eConfetti": "#confetti",
        "boards": ["#board%d" % b for b in range(len(boards))], "camInit": "#camInit", "camPlay": "#camPlay",
        "camOver": "#camOver", "board": "#boardRoot", "ui": "#hud", "player": "#player", "guard": "#guard",
        "tutHand": "#tutHand", "timeLimit": tune["time"]}],
        "children": [{"name": "GameField", "id": "field", "children": props},
                     {"name": "Boards", "children": boards + [template]},
                     {"name": "BoardRoot", "id": "boardRoot"}] + cams + [sort_hud()]}

# (title, sky, accent, tuning). Each template's boards come by season, the first
# for seasons 0 and 1, then one a season round again; every later board has a colour more. "rows"
# sets each board's tubes out, front row first; the two empty tubes come last. The shelf has two
# steps; the round table bows its rows so the end tubes stand nearer, with less time on the clock.
SHELF = {"step": 2.05, "depth": 1.3, "gap": 0.76, "base": 0.9, "bow": 0.0, "accent": 0, "trim": 1, "mixed": True}
TABLE = {"step": 2.05, "depth": 1.4, "gap": 0.76, "base": 0.8, "bow": 0.12, "accent": 3, "trim": 2, "mixed": False}
TUNING = []
TUNING.append(("Tube Shelf", "sky_day", "Teal", {"stand": SHELF, "time": 45, "camUp": 0.9, "camBack": 5.9,
    "boards": [["RPGP", "GPRG", "GRPR", "", ""],
               ["GRGP", "PYPR", "YGPY", "GRRY", "", ""],
               ["PPGY", "BGYR", "BRRY", "PPYB", "BGRG", "", ""]],
    "rows": [[3, 2], [3, 3], [4, 3]]}))
TUNING.append(("Rainbow Table", "sky_noon", "Pink", {"stand": TABLE, "time": 50, "camUp": 1.0, "camBack": 6.1,
    "boards": [["PGPY", "RYGG", "RGRY", "RPYP", "", ""],
               ["PRGY", "PPYR", "GBBY", "PGRY", "GRBB", "", ""],
               ["RBBY", "PGYC", "YCPP", "RPRG", "YRGB", "CGBC", "", ""]],
    "rows": [[4, 2], [4, 3], [4, 4]]}))

def templates(first):
    """The templates numbered from `first` on."""
    return [level(first + k, *t) for k, t in enumerate(TUNING)]
