# Tug of war: the level templates of the skill kind, one per tuning below.
from house import *
import kit

# The player's team stands on the platform towards -z, the opponents on the one towards +z, both
# facing the gap between them. Everything that moves with the rope (the rope, its flag, both teams)
# hangs under one base at the origin that the level slides along z. The flag starts over the middle
# of the gap; the scoring volumes sit over the yellow lines at the two edges, so whoever loses has
# had its front line dragged over the edge by the time the flag gets there.
ROPE_Y = 0.95       # rope height above the deck, where the pullers' hands are
FLAG_HALF = 0.1     # half the flag's collider, along the rope
LINE_IN = 0.35      # from a platform's edge to the middle of its yellow line
BACK = 2.5          # deck behind the last puller
SEGMENT = 0.5       # rope piece length
PLAYER_AT = 2       # the player's place in its team, from the edge
# The view during play: above (m) and behind (m) the player's edge, looking down (degrees) and a
# little across, so the gap shows beside the far tower.
CAMERA = (10, 13, 40)

def team(side, n, t, front, spacing, prefix):
    """Pullers from the edge inwards, alternating sides of the rope; the player is the third."""
    out = []
    sign = -1 if side == 0 else 1
    for k in range(n):
        z = sign * (front + k * spacing)
        x = 0.48 if k % 2 == 0 else -0.48
        euler = [0, 0, 0] if side == 0 else [0, 180, 0]
        ident = "%s%d" % (prefix, k)
        out.append((k, x, z, euler, ident))
    nodes = []
    for k, x, z, euler, ident in out:
        if side == 0 and k == PLAYER_AT:
            # A ring at the feet tells the player apart from the team in the same tracksuit.
            nodes.append({"prefab": "Characters/Player", "name": "Player", "id": ident, "position": [x, t, z], "euler": euler,
                          "overrides": [{"component": "HyperCharacter", "fields": {"groundMark": "#playerRing"}}],
                          "children": [box("Ring", (0, 0.02, 0), (1.0, 0.01, 1.0), "Yellow", mesh="Cylinder", id_="playerRing")]})
        else:
            nodes.append({"prefab": "Characters/Contestant", "name": "%s%d" % ("Ally" if side == 0 else "Enemy", k),
                          "id": ident, "position": [x, t, z], "euler": euler})
    ids = ["#" + o[4] for o in out]
    if side == 0:
        ids = [ids[PLAYER_AT]] + ids[:PLAYER_AT] + ids[PLAYER_AT + 1:]  # element 0 is the player's own character
    return nodes, ids

def tug_hud(green):
    # The panel under everything takes the presses; the bar, the zone and the pointer only draw.
    bar = node("PowerBar", [rt((0.5, 0), (0.5, 0), (0, 560), (840, 96)), img("pill", OUT)], [
        node("Track", [rt((0, 0), (1, 1), (0, 0), (-20, -20)), img("pill", [0.94, 0.3, 0.36, 1]), {"type": "Mask"}], [
            node("Shine", [rt((0, 1), (1, 1), (0, -14), (-30, 14)), img("pill", [1, 1, 1, 0.25])]),
            node("Green", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (green, 110)), img("white", GREEN)], [
                node("Edge", [rt((0, 0), (1, 1), (0, 0), (-12, 0)), img("white", [0.55, 0.9, 0.5, 1])])], id_="powerGreen")]),
        node("Pointer", [rt((0.5, 0.5), (0.5, 0.5), (-420, 0), (34, 156)), img("pill", WHITE)], [
            node("Core", [rt((0, 0), (1, 1), (0, 0), (-14, -14)), img("pill", DARK)]),
            {"name": "Arrow", "euler": [0, 0, -90], "components": [rt((0.5, 1), (0.5, 1), (0, 34), (76, 76)), img("arrow", YELLOW)]}],
            id_="powerPointer")], id_="powerBar")
    placed = lambda y: {"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, y]}}
    start = kit.use("Hint", "HintStart", "hintStart", [kit.text_of("Label", "PULL TOGETHER!"),
        kit.text_of("Sub", "tap when the arrow is in the green"), placed(1250),
        {"path": "Sub", "component": "Text", "fields": {"fontSize": 48}}])
    play = kit.use("Hint", "HintPlay", "hintPlay", [kit.text_of("Label", "TAP IN THE GREEN!"), kit.text_of("Sub", ""), placed(1720),
        {"path": "Label", "component": "Text", "fields": {"fontSize": 84}}])
    return node("HUD", canvas(1) + [{"type": "UITugOfWar", "rectPower": "#powerBar", "rectPowerGreenArea": "#powerGreen",
        "rectPowerPointer": "#powerPointer", "tut": ["#hintStart", "#hintPlay"], "canvasScalers": ["#hud"], "canvas": "#hud",
        "panel": "#tugPanel", "sfxGoodTap": "tug_heave"}], [
        node("Panel", [stretch(), img("white", [0, 0, 0, 0], True)], id_="tugPanel"),
        start, play, bar], id_="hud")

def platform(name, side, width, height, depth, gap):
    zc = (gap / 2 + depth / 2) * (-1 if side == 0 else 1)
    return {"name": name, "position": [0, 0, zc], "components": [
        {"type": "TugPlatformModel", "size": [width, height, depth], "team": side, "lineAtBack": side == 0},
        {"type": "BoxCollider", "center": [0, height / 2, 0], "size": [width, height, depth]}]}

def scenery(width, height, depth, gap, accent):
    far = gap / 2 + depth
    props = [box("Ground", (0, -0.5, 0), (70, 1, 90), "Sand", solid=True),
             box("Pit", (0, 0.01, 0), (width + 6, 0.02, gap), "SandDark"),
             box("BackWall", (0, 5, far + 9), (40, 10, 1), accent, solid=True),
             box("BackStripe", (0, 2, far + 8.4), (40, 1.2, 0.2), "White")]
    props[0]["tag"] = "Ground"
    for k, (x, z) in enumerate([(-8, -far + 2), (-9.5, -3), (-9, far - 1), (9, far + 2), (-7, 2), (11, far + 7)]):
        props.append(box("TreeTrunk%d" % k, (x, 1.2, z), (0.6, 2.4, 0.6), "Orange", mesh="Cylinder"))
        props.append(box("TreeTop%d" % k, (x, 3.4, z), (3, 3, 3), "Grass", mesh="Sphere", shadow=True))
    return props

# One piece of the rope: taut, it is a trigger that neither falls nor catches the pullers.
ROPE_PIECE = {"name": "Piece", "components": [
    {"type": "TugRopeModel", "length": SEGMENT},
    {"type": "Rigidbody", "mass": 0.5, "isKinematic": True, "useGravity": False},
    {"type": "BoxCollider", "isTrigger": True, "size": [0.12, 0.12, SEGMENT * 0.92]}]}

def prefabs():
    return {"Props/TugRopePiece.json": ROPE_PIECE}

def level(n, name, sky, accent, tune):
    t, gap, width, spacing, front = tune["height"], tune["gap"], 4.6, tune["spacing"], 1.0
    depth = front + spacing * (max(tune["allies"], tune["enemies"]) - 1) + BACK
    allies, ally_ids = team(0, tune["allies"], t, gap / 2 + front, spacing, "ally")
    enemies, enemy_ids = team(1, tune["enemies"], t, gap / 2 + front, spacing, "enemy")
    # The rope runs from the back of one deck to the back of the other.
    reach = gap / 2 + depth - 1.2
    count = int(round(2 * reach / SEGMENT))
    pieces = []
    for k in range(count):
        z = -reach + SEGMENT * (k + 0.5)
        pieces.append({"prefab": "Props/TugRopePiece", "name": "Piece%d" % k, "position": [0, t + ROPE_Y, round(z, 3)]})
    pieces.append({"name": "Flag", "position": [0, t + ROPE_Y, 0], "components": [
        {"type": "TugFlagModel", "ribbon": 1.4},
        {"type": "Rigidbody", "mass": 0.3, "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "isTrigger": True, "center": [0, -0.6, 0], "size": [0.3, 1.3, 2 * FLAG_HALF]},
        {"type": "TugFlag", "theGame": "#level"}]})
    rope = {"name": "Rope", "id": "rope", "components": [{"type": "TugFakeRope", "refresh": True, "sfxBreak": "tug_snap"}],
            "children": pieces}
    base = {"name": "TugBase", "id": "tugBase", "children": [rope] + allies + enemies}
    # The flag scores once its middle is over a line.
    travel = gap / 2 + LINE_IN
    zone = lambda tag, s: {"name": tag, "tag": tag, "position": [0, t + 1.5, s * (travel + FLAG_HALF + 0.5)],
                           "components": [{"type": "BoxCollider", "isTrigger": True, "size": [width, 3, 1]}]}
    # Below the decks, so those still standing at an edge are not in it.
    death = {"name": "DeathZone", "position": [0, (t - 1) / 2, 0], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [width + 8, t - 1, gap]}, {"type": "TugWarDeathZone"}]}
    props = scenery(width, t, depth, gap, accent) + [
        platform("PlatformOurs", 0, width, t, depth, gap), platform("PlatformTheirs", 1, width, t, depth, gap),
        zone("ZoneA", -1), zone("ZoneB", 1), death, base,
        {"name": "Confetti", "id": "confetti", "position": [0, t + 3, -gap / 2 - 2], "active": False,
         "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]}]
    up, behind, pitch = CAMERA
    return {"name": "Level_%d" % n, "id": "level", "components": [{"type": "TugOfWar", "IsNewSeason": False, "GameType": 3,
        "skybox": sky, "LevelName": name, "GameTitle": name, "GameField": "#field", "eConfetti": "#confetti",
        "camInitPlaceholder": "#camInit", "camOverPlaceholder": "#camOver", "tugBase": "#tugBase", "rope": "#rope", "ui": "#hud",
        "listAllyCharacters": ally_ids, "listEnemyCharacters": enemy_ids,
        "pointerSpeed": tune["pointerSpeed"], "tapRate": tune["tapRate"], "tugMoveSpeed": tune["tugMoveSpeed"],
        "powerAdd": tune["powerAdd"], "maxTugMoveSpeed": tune["maxTugMoveSpeed"]}],
        "children": [{"name": "GameField", "id": "field", "children": props},
                     {"name": "CamInit", "id": "camInit", "position": [4, t + up, -gap / 2 - behind], "euler": [pitch, -12, 0]},
                     {"name": "CamOver", "id": "camOver", "position": [15, t + 6, -gap / 2 - 1.5], "euler": [27, -90, 0]},
                     tug_hud(tune["green"])]}

# (title, sky, accent, tuning). The enemies' pull is doubled by the seasons' raise
# at most once before its cap, and a good player's taps outpull the cap.
TUNING = []
TUNING.append(("Rope Rookies", "sky_noon", "Blue", {"allies": 4, "enemies": 4, "gap": 5, "height": 5, "spacing": 1.2,
      "pointerSpeed": 420, "green": 240, "tapRate": 0.9, "tugMoveSpeed": 0.15, "maxTugMoveSpeed": 0.3, "powerAdd": 14}))
TUNING.append(("Heave Ho", "sky_dusk", "Orange", {"allies": 5, "enemies": 6, "gap": 7, "height": 6, "spacing": 1.1,
      "pointerSpeed": 520, "green": 220, "tapRate": 0.7, "tugMoveSpeed": 0.18, "maxTugMoveSpeed": 0.36, "powerAdd": 16}))

def templates(first):
    """The templates numbered from `first` on."""
    return [level(first + k, *t) for k, t in enumerate(TUNING)]
