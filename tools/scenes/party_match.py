# Party match: the tile floor that drops every tile but the wanted picture.
# The level templates of the kind: an n x n floor of picture tiles laid out by the level at set-up
# (from the tile template below), the host's large board behind the far edge, the fall and death
# volumes under the floor, the contestants' template, the camera markers and the display.
from house import *
import kit

PICTURES = ["PartyStar", "PartyHeart", "PartyCircle", "PartyTriangle", "PartySquare", "PartyMoon", "PartyDiamond", "PartyPlus"]
BLANK = "Pictures/PartyBlank"

def pic(name):
    return "Pictures/" + name

def look(pos, at):
    """A camera marker at `pos` looking at the point `at`: its euler angles (pitch down, yaw)."""
    import math
    dx, dy, dz = at[0] - pos[0], at[1] - pos[1], at[2] - pos[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]

def marker(name, id_, pos, at):
    return {"name": name, "id": id_, "position": list(pos), "euler": look(pos, at)}

# The face shows its picture unlit, so a picture keeps its colours in the shade of a crowd; the
# picture stands upright for the camera behind the near edge.
def face_material():
    return {"color": [1, 1, 1, 1], "texture": BLANK, "unlit": True}

def tile_template(size, pitch, accent):
    face = size * 0.88
    # What a runner stands on spans the seam to the next tile but for a crack: a body wider than
    # the seam would wedge in it where four tiles meet and stand stuck there, running on the spot.
    # Over the seam, the nearer tile's half is the one that holds it.
    ground = round(pitch - 0.04, 3)
    return {"name": "TileTemplate", "id": "tileTemplate", "tag": "PixelTile", "active": False, "components": [
        {"type": "BoxCollider", "center": [0, -0.2, 0], "size": [ground, 0.4, ground]},
        {"type": "PartyMatchTile", "col": "#tileTemplate", "meshRenderer": "#tileFace", "emptySprite": BLANK}],
        "children": [
            box("Body", (0, -0.2, 0), (size, 0.4, size), "White"),
            box("Rim", (0, -0.45, 0), (size * 0.92, 0.12, size * 0.92), accent),
            {"name": "Face", "id": "tileFace", "position": [0, 0.005, 0], "scale": [face / 10, 1, face / 10],
             "components": [{"type": "MeshRenderer", "mesh": "Plane", "material": face_material()}]}]}

def host(z, accent):
    # A big board on two posts past the far edge, leaning back toward the players.
    return {"name": "HostTile", "id": "hostTile", "position": [0, 0, z], "components": [
        {"type": "PartyMatchTile", "meshRenderer": "#hostFace", "emptySprite": BLANK}], "children": [
        box("PostL", (-3.1, 2.2, 0.6), (0.35, 4.4, 0.35), "Dark", mesh="Cylinder"),
        box("PostR", (3.1, 2.2, 0.6), (0.35, 4.4, 0.35), "Dark", mesh="Cylinder"),
        {"name": "Board", "position": [0, 4.4, 0], "euler": [-65, 0, 0], "children": [
            box("Frame", (0, -0.16, 0), (6.2, 0.3, 6.2), accent),
            box("Back", (0, -0.05, 0), (5.7, 0.1, 5.7), "White"),
            {"name": "Face", "id": "hostFace", "position": [0, 0.02, 0], "scale": [0.54, 1, 0.54],
             "components": [{"type": "MeshRenderer", "mesh": "Plane", "material": face_material()}]},
            box("BulbL", (-3.1, 0.1, 3.1), (0.5, 0.5, 0.5), "Yellow", mesh="Sphere"),
            box("BulbR", (3.1, 0.1, 3.1), (0.5, 0.5, 0.5), "Yellow", mesh="Sphere"),
            box("BulbBL", (-3.1, 0.1, -3.1), (0.5, 0.5, 0.5), "Yellow", mesh="Sphere"),
            box("BulbBR", (3.1, 0.1, -3.1), (0.5, 0.5, 0.5), "Yellow", mesh="Sphere")]}]}

def hit_box(id_):
    # The trigger round the body that reports what it runs into: another's mover, the fall.
    return {"name": "HitBox", "id": id_, "tag": "HitBox", "position": [0, 0.9, 0],
            "components": [{"type": "SphereCollider", "radius": 0.55, "isTrigger": True}, {"type": "HitBox"}]}

def scenery(edge, accent):
    pit = edge + 14
    props = [box("PitFloor", (0, -34.5, 0), (pit * 3, 1, pit * 3), "Floor", solid=True),
             {"name": "FallZone", "tag": "FallZone", "position": [0, -4, 0],
              "components": [{"type": "BoxCollider", "isTrigger": True, "size": [pit * 2, 4, pit * 2]}]},
             {"name": "DeathZone", "tag": "DeathZone", "position": [0, -20, 0],
              "components": [{"type": "BoxCollider", "isTrigger": True, "size": [pit * 3, 6, pit * 3]}]}]
    # Four posts at the floor's corners with bunting strung between the front and back pairs.
    c = edge + 0.6
    colours = ["Pink", "Yellow", "Teal", "Blue", "Orange"]
    for k, (x, z) in enumerate([(-c, -c), (c, -c), (-c, c), (c, c)]):
        props.append(box("Post%d" % k, (x, -1.5, z), (0.5, 6, 0.5), accent, mesh="Cylinder"))
        props.append(box("PostTop%d" % k, (x, 1.7, z), (0.8, 0.8, 0.8), "Yellow", mesh="Sphere"))
    for side, z in (("Near", -c), ("Far", c)):
        for i in range(9):
            x = -c + (2 * c) * (i + 0.5) / 9
            sag = 1.2 - 0.5 * (1 - ((x / c) ** 2))
            props.append(box("Flag%s%d" % (side, i), (x, sag, z), (0.6, 0.6, 0.06), colours[i % 5], euler=(0, 0, 45)))
    # The other pillars of the hall stand down in the pit.
    for k, (x, z) in enumerate([(-pit + 3, 4), (pit - 3, -2), (-pit + 5, -pit + 6), (pit - 5, pit - 4)]):
        props.append(box("Pillar%d" % k, (x, -17, z), (2, 36, 2), "Wall", mesh="Cylinder"))
    return props

def party_hud():
    deaths = node("Deaths", [rt((1, 1), (1, 1), (-200, -150), (300, 130)), img("pill", [0.16, 0.12, 0.22, 0.6])], [
        node("Icon", [rt((0, 0.5), (0, 0.5), (70, 0), (80, 80)), img("cross", RED)]),
        label("Text", "<color=#FF0000>0</color>/0", rt((0, 0), (1, 1), (45, 0), (-100, 0)), 78, WHITE, id_="txtDeaths",
              outline=6, richText=True)])
    timer = node("Timer", [rt((0, 1), (0, 1), (170, -170), (250, 250)), img("circle", [0.16, 0.12, 0.22, 0.6])], [
        node("Ring", [stretch(), img("ring", YELLOW)]),
        label("Count", "?", rt((0.5, 0.5), (0.5, 0.5), (0, 0), (250, 250)), 150, WHITE, id_="txtClock", outline=9)],
        id_="timer")
    hints = [kit.hint("HintStart", "hintStart", "TAP TO START", "remember where the pictures are"),
             kit.use("Hint", "HintRun", "hintRun", [kit.text_of("Label", "DRAG TO RUN"), kit.text_of("Sub", "bump the others off the floor"),
                 {"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, 140]}}]),
             kit.use("Hint", "HintFind", "hintFind", [kit.text_of("Label", "FIND THE PICTURE!"),
                 kit.text_of("Sub", "stand on a tile that shows it"),
                 {"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, 140]}}])]
    return node("HUD", canvas(1) + [{"type": "UIPartyMatch", "txtClock": "#txtClock", "txtDeathsCount": "#txtDeaths",
        "tut": ["#hintStart", "#hintRun", "#hintFind"], "canvasScalers": ["#hud"], "canvas": "#hud", "timer": "#timer",
        "touchPad": "#touchPad", "theGame": "#level", "canvasRevive": "#revive", "sfxTick": "tick",
        "animCountdown": "#txtClock"}], [
        kit.touch_pad("touchPad"), deaths, timer] + hints + [kit.revive("revive")], id_="hud")

def matches(tune):
    out = []
    for k, (wanted, others, m, p) in enumerate(tune["matches"]):
        out.append({"MatchSprite": pic(wanted), "PartySprites": [pic(o) for o in others], "NumMatchTiles": m, "NumPictureTiles": p})
    return out

def level(n, name, sky, accent, tune):
    size, gap, dim = tune["tile"], tune["gap"], tune["n"]
    span = (size + gap) * dim - size
    edge = span / 2 + size / 2  # the floor's outer edge from its middle
    props = scenery(edge, accent)
    props.append(host(edge + 3.2, accent))
    # A ring at the player's feet tells them apart from the crowd in the same tracksuit.
    props.append({"prefab": "Characters/Player", "name": "Player", "id": "player", "position": [0, 0, -1], "active": False,
                  "overrides": [{"component": "HyperCharacter", "fields": {"groundMark": "#playerRing", "Box": "#playerBox",
                                                                           "MoveSpeed": tune["speed"]}}],
                  "children": [box("Ring", (0, 0.02, 0), (1.2, 0.01, 1.2), "Yellow", mesh="Cylinder", id_="playerRing"),
                               hit_box("playerBox")]})
    props.append({"name": "Confetti", "id": "confetti", "position": [0, 4, 2], "active": False,
                  "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]})
    templates = node("Templates", [], [
        {"prefab": "Characters/Contestant", "name": "Contestant", "id": "aiTemplate", "active": False,
         "overrides": [{"component": "HyperCharacter", "fields": {"Box": "#aiBox"}}], "children": [hit_box("aiBox")]},
        tile_template(size, span / (dim - 1), accent)], active=True)
    cam_at = [0, 0, 1.8]
    return {"name": "Level_%d" % n, "id": "level", "components": [{"type": "PartyMatch", "IsNewSeason": False, "GameType": 11,
        "skybox": sky, "LevelName": name, "GameTitle": name, "GameField": "#field", "eConfetti": "#confetti",
        "camInit": "#camInit", "camStart": "#camStart", "camMove": "#camMove", "camOver": "#camOver",
        "aiCharacterTemplate": "#aiTemplate", "playerCharacter": "#player", "hostTile": "#hostTile", "ui": "#hud",
        "numCharacters": tune["crowd"], "tileFloorDimension": [dim, dim], "tileSize": size, "tileGap": gap,
        "levelRestartIndex": tune["restart"], "characterGap": tune["ring"], "matchInfos": matches(tune),
        "partyMatchTileTemplate": "#tileTemplate", "bgmStart": "music_main", "bgmMain": "party_music", "sfxPop": "party_pop",
        "sfxDrop": "party_drop", "timeFreeRun": tune["free"], "timeMatchCountdown": 3, "timeMatchCooldown": 2,
        "timeResetTilesPos": 1, "matchTilesLessEvery": tune["lessEvery"], "matchTilesLeast": tune["least"]}],
        "children": [{"name": "GameField", "id": "field", "children": props},
                     marker("CamInit", "camInit", (0, 26, -30), (0, 0, 2)),
                     marker("CamStart", "camStart", (0, 18, -19), (0, 0, 2.5)),
                     marker("CamMove", "camMove", (0, 20.5, -16), cam_at),
                     marker("CamOver", "camOver", (0, 9, -13), (0, 2, 2)),
                     templates, party_hud()]}

# (title, sky, accent, tuning). Every match deals pictures to every tile or nearly;
# every `lessEvery` seasons each match shows the wanted picture on one tile fewer, down to `least`;
# the wanted one shows on a few, fewer as the matches go on, and the last matches repeat from
# `restart`. A contestant survives a match about as often as 0.1 + 0.9 x wanted / pictures, so a
# crowd of seven or nine is down to nobody in three to five matches; the player, who sees the host, only has
# to reach the nearest wanted tile within the three seconds from anywhere near the middle.
TUNING = [
    ("Picture Party", "sky_day", "Pink", {"n": 5, "tile": 2.5, "gap": 0.3, "crowd": 7, "ring": 3.2, "speed": 1.25,
        "free": 5, "restart": 1, "lessEvery": 6, "least": 2, "matches": [
            ("PartyStar", ["PartyHeart", "PartyCircle", "PartyTriangle", "PartySquare"], 6, 25),
            ("PartyHeart", ["PartyStar", "PartyMoon", "PartyDiamond", "PartyPlus"], 5, 25),
            ("PartyCircle", ["PartySquare", "PartyTriangle", "PartyMoon", "PartyStar", "PartyPlus"], 4, 22),
            ("PartyDiamond", ["PartyHeart", "PartyCircle", "PartyPlus", "PartyStar", "PartySquare"], 3, 25)]}),
    ("Memory Dance", "sky_dusk", "Teal", {"n": 6, "tile": 2.1, "gap": 0.25, "crowd": 9, "ring": 3.8, "speed": 1.3,
        "free": 4, "restart": 2, "lessEvery": 6, "least": 2, "matches": [
            ("PartyMoon", ["PartyStar", "PartyHeart", "PartyCircle", "PartyPlus", "PartyDiamond"], 8, 36),
            ("PartyTriangle", ["PartySquare", "PartyDiamond", "PartyMoon", "PartyHeart", "PartyCircle"], 6, 36),
            ("PartyPlus", ["PartyStar", "PartyTriangle", "PartyHeart", "PartyMoon", "PartySquare", "PartyCircle"], 5, 32),
            ("PartySquare", ["PartyDiamond", "PartyPlus", "PartyStar", "PartyMoon", "PartyTriangle"], 4, 36),
            ("PartyStar", ["PartyHeart", "PartyCircle", "PartyDiamond", "PartyPlus", "PartyMoon"], 3, 36)]}),
]

def templates(first):
    return [level(first + k, *t) for k, t in enumerate(TUNING)]
