# Survival pusher: a crowd fighting on a raised arena, hazards, the climb and the duel with the
# elite guard. The level templates of the kind, and the bomb every mine field (and any other kind
# that scatters bombs) copies (Props/Bomb.json).
from house import *
import kit

# The bomb sits on the ground with its pivot under it; its trigger, tagged "Bomb", sets it off
# under whoever walks in.
BOMB = {"name": "Bomb", "tag": "Bomb", "components": [
    {"type": "SphereCollider", "isTrigger": True, "radius": 0.4, "center": [0, 0.3, 0]},
    {"type": "Bomb", "eBoom": "Bomb/Boom", "mesh": "Bomb/Model", "col": "Bomb", "sfxBoom": "boom"}],
    "children": [
        {"name": "Model", "components": [{"type": "MeshRenderer", "blobShadow": True}, {"type": "GroundBombModel", "radius": 0.3}]},
        {"name": "Boom", "position": [0, 0.4, 0], "components": [{"type": "ParticleSystem", "preset": "smoke", "loop": False}]}]}

def prefabs():
    return {"Props/Bomb.json": BOMB}

import math

ROCK = {"name": "Rock", "tag": "Obstacle", "active": False, "components": [
    {"type": "Rigidbody", "mass": 40, "useGravity": True},
    {"type": "SphereCollider", "radius": 0.55},
    {"type": "Obstacle", "mesh": "#rockModel", "rigid": "#rockTemplate", "eHit": "#rockDust"}],
    "children": [
        {"name": "Model", "id": "rockModel", "components": [{"type": "MeshRenderer", "blobShadow": True}, {"type": "RockModel", "radius": 0.6}]},
        {"name": "Dust", "id": "rockDust", "components": [{"type": "ParticleSystem", "preset": "dust", "loop": False}]}],
    "id": "rockTemplate"}

WEAPONS = [{"ID": 0, "Avatar": "plank", "Range": 1.3}, {"ID": 1, "Avatar": "bat", "Range": 1.7}, {"ID": 2, "Avatar": "mallet", "Range": 2.3}]

def look(pos, at):
    dx, dy, dz = at[0] - pos[0], at[1] - pos[1], at[2] - pos[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]

def cam(name, id_, pos, at):
    return {"name": name, "id": id_, "position": list(pos), "euler": look(pos, at)}

def weapon_button(name, y, color, text, sub, calls, icon=None, text_color=WHITE):
    b = button(name, name[0].lower() + name[1:], rt((0.5, 0.5), (0.5, 0.5), (0, y), (720, 180)), color, text, calls, text_color, 84, icon=icon)
    return [b, label(name + "Sub", sub, rt((0.5, 0.5), (0.5, 0.5), (0, y - 125), (1000, 64)), 44, WHITE, outline=4)]

def hit_bar(name, id_, y, color, title):
    return node(name, [rt((0.5, 1), (0.5, 1), (90, y), (640, 70)), img("pill", [0.16, 0.12, 0.22, 0.6]),
                       {"type": "UIProgress", "fill": "#" + id_ + "Fill"}], [
        node("Fill", [rt((0, 0), (1, 1), (0, 0), (-14, -14)), img("pill", color, fillMethod="Horizontal", fillAmount=1)], id_=id_ + "Fill"),
        label("Title", title, rt((0, 0.5), (0, 0.5), (-10, 0), (260, 80), (1, 0.5)), 54, WHITE, align="MiddleRight", outline=5)], id_=id_)

def hud(n, map_radius):
    weapons = node("WeaponSelection", [stretch(), group(0, False)], [
        node("Dim", [stretch(), img("white", [0.16, 0.12, 0.22, 0.55], True)]),
        label("Title", "CHOOSE YOUR WEAPON", rt((0.5, 0.5), (0.5, 0.5), (0, 560), (1040, 140)), 88, YELLOW, outline=8)]
        + weapon_button("WeaponPlank", 300, GREEN, "PLANK", "short reach", [call("#level", "SurvivalPusher", "OnWeaponChosen", 0)])
        + weapon_button("WeaponBat", 30, YELLOW, "BAT", "longer reach", [call("#level", "SurvivalPusher", "OnWeaponChosen", 1)], text_color=DARK)
        + weapon_button("WeaponVideo", -240, PINK, "MALLET", "the longest reach", [call("#level", "SurvivalPusher", "WatchAdsToGetWeapon", 2)], icon="video"),
        id_="weaponSelection")
    deaths = node("Deaths", [rt((0.5, 1), (0.5, 1), (0, -150), (400, 130)), img("pill", [0.16, 0.12, 0.22, 0.6])], [
        node("Icon", [rt((0, 0.5), (0, 0.5), (75, 0), (80, 80)), img("cross", RED)]),
        label("Text", "0/0", rt((0, 0), (1, 1), (45, 0), (-100, 0)), 84, WHITE, id_="txtDeaths", outline=6)])
    timer = node("Timer", [rt((0, 1), (0, 1), (185, -150), (290, 130))], [kit.clock("txtClock")], id_="timer")
    mapplate = node("Map", [rt((1, 1), (1, 1), (-140, -150), (200, 200)), img("rounded", [0.16, 0.12, 0.22, 0.45])], [
        node("Arena", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (180, 180)), img("rounded", [1, 0.8, 0.27, 0.35])])], id_="map")
    # The meter: a gauge of ticks round the hub, green upright where a blow is strongest, red
    # where it is weakest; the needle swings over it.
    ticks = []
    for k, deg in enumerate(range(-80, 81, 20)):
        r, a_ = 255, math.radians(deg)
        power = max(1 / 6, (90 - abs(deg)) / 90)
        color = GREEN if power > 0.75 else (YELLOW if power > 0.45 else RED)
        t = node("Tick%d" % k, [rt((0.5, 0), (0.5, 0), (round(-r * math.sin(a_), 1), round(r * math.cos(a_), 1)), (34, 80)), img("pill", color)])
        t["euler"] = [0, 0, deg]
        ticks.append(t)
    meter = node("Meter", [rt((0.5, 0), (0.5, 0), (0, 360), (700, 340))], [
        node("Plate", [rt((0.5, 0), (0.5, 0), (0, 160), (700, 360)), img("rounded", [0.16, 0.12, 0.22, 0.55])])] + ticks + [
        node("Needle", [rt((0.5, 0), (0.5, 0), (0, 20), (24, 270), (0.5, 0)), img("pill", WHITE)], id_="needle"),
        node("Hub", [rt((0.5, 0), (0.5, 0), (0, 20), (70, 70)), img("circle", YELLOW)])])
    steer = kit.use("Hint", "HintSteer", "hintSteer", [kit.text_of("Label", "DRAG TO MOVE"), kit.text_of("Sub", "knock them off the arena!")])
    duel = kit.use("Hint", "HintDuel", "hintDuel", [kit.text_of("Label", "TAP TO HIT!"), kit.text_of("Sub", "stop the needle upright"),
        {"path": "", "component": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -610]}}])
    arrow = node("ArrowTemplate", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (90, 90)), group(1, False), {"type": "OffscreenArrow", "edgeOffset": 80,
        "worldOffset": [0, 1.2, 0]}, img("arrow", RED)], id_="arrowTemplate", active=False)
    return node("HUD", canvas(1) + [{"type": "UISurvivalPusher", "canvasScalers": ["#hud"], "canvas": "#hud", "slapMeter": "#needle",
        "tuts": ["#hintSteer", "#hintDuel"], "game": "#level", "timer": "#timer", "txtClock": "#txtClock",
        "animClockBlinkin": "#txtClock", "canvasWeaponSelection": "#weaponSelection", "txtDeathsCount": "#txtDeaths",
        "canvasRevive": "#revive", "hitBars": ["#barPlayer", "#barElite"], "touchPad": "#touchPad", "map": "#map",
        "mapRadius": map_radius}], [
        kit.touch_pad("touchPad"), node("Arrows", [stretch()], [arrow], id_="arrows"), timer, deaths, mapplate, meter,
        hit_bar("BarPlayer", "barPlayer", -330, GREEN, "YOU"), hit_bar("BarElite", "barElite", -430, RED, "ELITE"),
        steer, duel, weapons, kit.revive("revive")], id_="hud")

def arena(size, accent):
    """The raised arena, its top at y = 0 and `size` across, over a pit; the safe zone covers its top."""
    h = size / 2
    props = [box("Arena", (0, -2, 0), (size, 4, size), "Sand", solid=True, shadow=False),
             box("ArenaRim", (0, 0.01, 0), (size - 0.6, 0.02, size - 0.6), "SandDark"),
             box("ArenaInner", (0, 0.02, 0), (size - 1.2, 0.02, size - 1.2), "Sand"),
             box("Pit", (0, -4.5, 0), (size + 40, 1, size + 40), "Grass", solid=True)]
    for k, (x, z, sx, sz) in enumerate([(-h - 0.2, 0, 0.4, size), (h + 0.2, 0, 0.4, size), (0, -h - 0.2, size + 0.8, 0.4)]):
        props.append(box("Trim%d" % k, (x, -0.15, z), (sx, 0.3, sz), accent))
    props[0]["tag"] = "Ground"
    props.append({"name": "SafeZone", "tag": "SafeZone", "position": [0, 1.2, 0], "scale": [size - 0.4, 3, size - 0.4],
                  "components": [{"type": "BoxCollider", "isTrigger": True}]})
    return props

# The climb's slope: how high over the balcony's edge it passes and how far past it it runs, metres.
RIM_CLEAR, OVERRUN = 0.15, 0.3

def stairs_and_balcony(size, steps):
    """The flight from the arena's far edge up to the elite's balcony; each step waits below its place."""
    h = size / 2
    rise, depth = 0.2, 0.8
    HIDE = rise * steps + 4.5
    props, step_ids, poses = [], [], []
    for k in range(steps):
        z = h + depth * (k + 0.5)
        y = rise * (k + 1)
        node_ = {"name": "Step%d" % k, "id": "step%d" % k, "position": [0, -rise * steps - 4.5, z], "children": [
            box("Block", (0, -1.5, 0), (3, 3, depth), "Wall" if k % 2 else "White")]}
        props.append(node_)
        step_ids.append("#step%d" % k)
    top = rise * steps
    bz = h + depth * steps + 2
    # Feet find the flight as one slope under the steps' noses: steady underfoot, however the
    # steps stand while they rise. It meets the balcony's edge a little above it and runs on over
    # it, so the feet step down onto the balcony: a slope ending flush with the rim holds a mover
    # back at the rim's corner.
    run = depth * steps
    theta = math.atan2(top + RIM_CLEAR, run)
    length = (run + OVERRUN) / math.cos(theta)
    props.append({"name": "StairSlope", "position": [0, round(length / 2 * math.sin(theta) - 0.2 * math.cos(theta), 4),
                                                     round(h + length / 2 * math.cos(theta) + 0.2 * math.sin(theta), 4)],
                  "euler": [round(-math.degrees(theta), 3), 0, 0], "scale": [3, 0.4, round(length, 4)],
                  "components": [{"type": "BoxCollider"}]})
    props.append(box("Balcony", (0, top - 2, bz), (6, 4, 4), "Pink", solid=True))
    props.append(box("BalconyRail", (0, top + 0.4, bz + 1.9), (6, 0.8, 0.2), "White"))
    poses = [(0, 0, h - 1), (0, top, h + depth * steps + 0.3), (0, top, bz - 0.9)]
    for k, p in enumerate(poses):
        props.append({"name": "StairPose%d" % k, "id": "pose%d" % k, "position": list(p)})
    # The steps' final places: their parent's local height 0 is the flight's.
    for s in props:
        if s.get("name", "").startswith("Step"):
            y = rise * (int(s["name"][4:]) + 1)
            s["position"][1] = -HIDE
            s["children"][0]["position"][1] = y - 1.5
    return props, step_ids, ["#pose%d" % k for k in range(len(poses))], top, bz

def spots(size, count, hazards):
    """Where the contestants start: a grid 3 m apart over the arena, clear of the edge, of the
    player's corner and of every hazard box. Every other point of the grid comes first, so no two
    start within a swing of each other, then the rest; each set the middle first."""
    h = size / 2 - 1.5
    pts = []
    z, row = -h + 4.5, 0
    while z <= h:
        x, col = -h, 0
        while x <= h + 1e-6:
            clear = all(abs(x - hx) > sx / 2 + 1.2 or abs(z - hz) > sz / 2 + 1.2 for hx, hz, sx, sz in hazards)
            if clear:
                pts.append(((row + col) % 2, round(x, 2), round(z, 2)))
            x, col = x + 3, col + 1
        z, row = z + 3, row + 1
    pts.sort(key=lambda p: (p[0], round(math.hypot(p[1], p[2] - 1.5), 3), p[1], p[2]))
    if len(pts) < count:
        raise ValueError("no room for %d contestants on an arena of %s" % (count, size))
    return [(x, z) for _, x, z in pts[:count]]

def level(n, name, sky, accent, tune):
    size = tune["size"]
    h = size / 2
    props = arena(size, accent)
    sprops, step_ids, poses, top, bz = stairs_and_balcony(size, tune["steps"])
    props += sprops
    props.append({"prefab": "Characters/Player", "name": "Player", "id": "player", "position": [0, 0, -h + 2],
                  "overrides": [{"component": "HyperCharacter", "fields": {"groundMark": "#playerRing"}}],
                  "children": [box("Ring", (0, 0.03, 0), (1.2, 0.01, 1.2), "Yellow", mesh="Cylinder", id_="playerRing")]})
    crowd = []
    count = tune["crowd"]
    for k, (x, z) in enumerate(spots(size, count, tune["meteors"] + tune["mines"])):
        yaw = round(math.degrees(math.atan2(x, z - 1.5)), 1)
        props.append({"prefab": "Characters/Contestant", "name": "Contestant%d" % k, "id": "ai%d" % k, "position": [x, 0, z],
                      "euler": [0, yaw, 0],
                      "overrides": [{"component": "HyperCharacter", "fields": {"osiTemplate": "#arrowTemplate", "MoveSpeed": tune["speed"], "hitBoxRadius": tune["reach"]}}]})
        crowd.append("#ai%d" % k)
    guards = []
    for k, (x, z, yaw) in enumerate(tune["guards"]):
        props.append({"prefab": "Characters/Guard", "name": "Guard%d" % k, "id": "guard%d" % k, "position": [x, -4, z], "euler": [0, yaw, 0]})
        guards.append("#guard%d" % k)
    props.append({"prefab": "Characters/Guard", "name": "Elite", "id": "elite", "position": [0, top, bz + 0.4], "euler": [0, 180, 0],
                  "overrides": [{"component": "Guard", "fields": {"usingPistol": True}}]})
    props.append({"name": "Stand", "position": [0, top, bz + 0.4], "components": [{"type": "SpinningBase", "spinSpeed": 1, "spinDelayRate": 0.5, "axis": 1}],
                  "children": [box("Plate", (0, 0.05, 0), (1.6, 0.1, 1.6), "Yellow", mesh="Cylinder")]})
    for k, (x, z, sx, sz) in enumerate(tune["meteors"]):
        props.append({"name": "MeteorArea%d" % k, "position": [x, 0, z], "scale": [sx, 14, sz], "components": [
            {"type": "BoxCollider", "isTrigger": True}, {"type": "MeteorArea", "rock": "#rockTemplate", "spawnDelay": {"Min": tune["rockDelay"][0], "Max": tune["rockDelay"][1]}}]})
        props.append(box("MeteorMark%d" % k, (x, 0.03, z), (sx, 0.01, sz), "Orange"))
    for k, (x, z, sx, sz) in enumerate(tune["mines"]):
        props.append({"name": "MineField%d" % k, "id": "mines%d" % k, "position": [x, 0, z], "scale": [sx, 1, sz], "components": [
            {"type": "MeshRenderer", "mesh": "Cube", "material": "Pink"},
            {"type": "MineField", "bombTemplate": "#bombTemplate", "meshRenderer": "#mines%d" % k,
             "bombsCountRange": {"Min": tune["bombs"][0], "Max": tune["bombs"][1]}, "bombsCountMax": tune["bombs"][2]}]})
    props.append({"name": "Confetti", "id": "confetti", "position": [0, top + 3, bz - 1], "active": False,
                  "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]})
    templates = node("Templates", [], [dict(ROCK), {"prefab": "Props/Bomb", "name": "BombTemplate", "id": "bombTemplate", "active": False}], active=True)
    fz = bz - 0.9
    cams = [cam("CamInit", "camInit", (0, 26, -h - 20), (0, 0, 0)),
            cam("CamMove", "camMove", (0, 14, -h - 9), (0, 0, -1)),
            cam("CamElite", "camElite", (0, top + 6, h - 5), (0, top, bz)),
            cam("CamFight", "camFight", (6.5, top + 2.6, fz - 0.2), (0, top + 1.1, fz + 0.6)),
            cam("CamOver", "camOver", (0, top + 9, fz - 10), (0, top, fz)),
            cam("CamMoveToElite", "camMoveToElite", (0, top + 5, -h - 2), (0, top, bz))]
    return {"name": "Level_%d" % n, "id": "level", "components": [{"type": "SurvivalPusher", "IsNewSeason": False, "GameType": 7,
        "skybox": sky, "LevelName": name, "GameTitle": name, "GameField": "#field", "eConfetti": "#confetti",
        "camInit": "#camInit", "camMove": "#camMove", "camElite": "#camElite", "camFight": "#camFight", "camOver": "#camOver",
        "camMoveToElite": "#camMoveToElite", "aiCharacters": crowd, "guards": guards, "stairPoses": poses, "stairs": step_ids,
        "guardElite": "#elite", "playerCharacter": "#player", "ui": "#hud", "timeLimit": 60, "hpPlayer": 6, "hpElite": 3,
        "hitMeterSpeed": {"Min": tune["meter"][0], "Max": tune["meter"][1]},
        "crowdSpeedPerSeason": tune["pace"][0], "crowdSpeedMax": tune["pace"][1], "offscreenCanvas": "#arrows", "camFOV": tune["fov"],
        "sfxPunch": "sp_punch", "sfxSwing": "sp_swing", "sfxStair": "sp_stair"},
        {"type": "WeaponController", "ListWeapons": WEAPONS}],
        "children": [{"name": "GameField", "id": "field", "children": props}, templates] + cams + [hud(n, h)]}

# (title, sky, accent, tuning). The first arena is smaller with fewer contestants,
# one meteor area and one mine field; the second is wider and crowded, with two of each and a
# quicker meter. Guards stand in the pit round the arena. The crowd walks slowly and reaches
# short, so it takes a little longer to fight itself out; "pace" is how much quicker it gets each
# season (a share of its speed) and the most it ever gets; the mines grow by the rule.
TUNING = []
TUNING.append(("Push Arena", "sky_day", "Teal", {"size": 16, "crowd": 10, "ring": 3.0, "speed": 0.35, "reach": 0.8, "steps": 12, "fov": 55,
    "guards": [(-10, 0, 90), (10, 0, -90), (-10, 7, 90), (10, -7, -90)],
    "meteors": [(5, 5.5, 3, 3)], "rockDelay": (0.9, 1.8), "mines": [(-5, 5.5, 3, 3)], "bombs": (2, 3, 6), "meter": (0.6, 0.85),
    "pace": (0.02, 1.3)}))
TUNING.append(("Rock Fall", "sky_noon", "Pink", {"size": 19, "crowd": 14, "ring": 3.8, "speed": 0.4, "reach": 0.8, "steps": 12, "fov": 58,
    "guards": [(-11.5, -4, 90), (11.5, 4, -90), (-11.5, 5, 90), (11.5, -5, -90), (0, -12, 0)],
    "meteors": [(6, 6, 4, 4), (-6, -5, 4, 4)], "rockDelay": (0.8, 1.6), "mines": [(-6, 6, 4, 3), (6, -5, 4, 3)], "bombs": (2, 4, 8),
    "meter": (0.5, 0.75), "pace": (0.02, 1.3)}))

def templates(first):
    return [level(first + k, *t) for k, t in enumerate(TUNING)]
