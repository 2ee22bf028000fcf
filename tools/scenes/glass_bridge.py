# Glass bridge: the level templates of the course kind, one per tuning below, and the pair of
# panes every bridge is built from (Props/GlassPair.json).
from house import *
import kit

# The glass tops are at y = 0, the bridge runs along +z from the start deck, and the pit below
# goes down to a floor at PIT_Y that catches whoever falls and the broken glass.
PANE = (1.8, 0.08, 2.0)   # a pane across (x), thick, long (z)
SPREAD = 2.6              # metres between the centres of a pair's two panes
PIT_Y = -36
FIRST_PAIR_Z = 3.0        # the bridge's first pair, from the start deck's front edge at z = 1
SHARDS = 10               # pieces a broken pane falls apart into

def shards():
    """A pane cut into triangles fanning out from a point a little off its middle: the four
    corners and six points along the edges, in order round the rim."""
    w, d = PANE[0] / 2, PANE[2] / 2
    rim = [(-w, -d), (-w * 0.2, -d), (w * 0.55, -d), (w, -d), (w, -d * 0.3), (w, d * 0.6), (w, d),
           (w * 0.1, d), (-w, d), (-w, d * 0.15)]
    hub = (0.12, -0.18)
    out = []
    for k in range(SHARDS):
        a, b = rim[k], rim[(k + 1) % SHARDS]
        cx, cz = (a[0] + b[0] + hub[0]) / 3, (a[1] + b[1] + hub[1]) / 3
        corners = [[round(p[0] - cx, 3), round(p[1] - cz, 3)] for p in (hub, a, b)]
        xs = [p[0] for p in corners]; zs = [p[1] for p in corners]
        # The collider keeps to the shard's middle: neighbours' boxes would start locked together.
        size = [round(max(0.1, (max(xs) - min(xs)) * 0.45), 3), PANE[1], round(max(0.1, (max(zs) - min(zs)) * 0.45), 3)]
        out.append({"name": "Shard%d" % k, "position": [round(cx, 3), 0, round(cz, 3)], "components": [
            {"type": "MeshRenderer"}, {"type": "GlassShardModel", "corners": corners, "thickness": PANE[1]},
            {"type": "Rigidbody", "mass": 1, "angularDrag": 0.3},
            {"type": "BoxCollider", "center": [0, -PANE[1] / 2, 0], "size": size}]})
    return out

GLASS_PAIR = {"name": "GlassPair", "components": [
    {"type": "GlassPair", "Hint": "#hint", "GlassA": "#glassA", "GlassB": "#glassB", "fragment": "#fragment", "refresh": True}],
    "children": [
        {"name": "Steel", "id": "steel", "components": [{"type": "MeshRenderer"},
            {"type": "BridgeSteelModel", "length": 3, "paneWidth": PANE[0], "spread": SPREAD}]},
        {"name": "GlassA", "id": "glassA", "position": [-SPREAD / 2, 0, 0], "components": [
            {"type": "MeshRenderer"}, {"type": "GlassPaneModel", "size": list(PANE)}]},
        {"name": "GlassB", "id": "glassB", "position": [SPREAD / 2, 0, 0], "components": [
            {"type": "MeshRenderer"}, {"type": "GlassPaneModel", "size": list(PANE)}]},
        {"name": "Hint", "id": "hint", "position": [-SPREAD / 2, 0.01, 0], "components": [
            {"type": "MeshRenderer"}, {"type": "GlassGlowModel", "size": [PANE[0] - 0.1, PANE[2] - 0.1]}]},
        {"name": "Fragment", "id": "fragment", "active": False, "children": shards()}]}

def prefabs():
    return {"Props/GlassPair.json": GLASS_PAIR}

def deck(name, z, depth, mat, id_=None):
    """A deck with its top level with the glass, `depth` long, centred on z."""
    n = box(name, (0, -0.6, z), (7, 1.2, depth), mat, solid=True, id_=id_)
    return n

def scenery(length, accent):
    """The hall round the bridge: the pit's floor far below, walls either side rising out of it,
    pillars that carry the bridge's ends and lamps along the walls."""
    mid = length / 2
    far = length + 30
    props = [box("PitFloor", (0, PIT_Y - 0.5, mid), (60, 1, far + 40), "Floor", solid=True),
             box("WallL", (-16, (PIT_Y + 6) / 2, mid), (1, 6 - PIT_Y, far + 40), accent),
             box("WallR", (16, (PIT_Y + 6) / 2, mid), (1, 6 - PIT_Y, far + 40), accent),
             box("StripeL", (-15.4, 1.5, mid), (0.2, 0.8, far + 40), "White"),
             box("StripeR", (15.4, 1.5, mid), (0.2, 0.8, far + 40), "White")]
    for k, z in enumerate(range(-4, int(far), 9)):
        for side, x in (("L", -15.3), ("R", 15.3)):
            props.append(box("Lamp%s%d" % (side, k), (x, 4, z), (0.4, 0.8, 0.8), "Yellow"))
    return props + pillars("StartPillar", -4)

def pillars(name, z):
    """The two columns a deck stands on, from the pit's floor; the unit cylinder is 2 m tall."""
    return [box("%s%s" % (name, "L" if x < 0 else "R"), (x, (PIT_Y - 1.2) / 2, z), (1, (-PIT_Y - 1.2) / 2, 1), "Wall",
                mesh="Cylinder") for x in (-2.6, 2.6)]

def glass_hud():
    placed = lambda y: {"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, y]}}
    sized = lambda label, sub: [{"path": "Label", "component": "Text", "fields": {"fontSize": label}},
                                {"path": "Sub", "component": "Text", "fields": {"fontSize": sub}}]
    start = kit.use("Hint", "HintStart", "hintStart", [kit.text_of("Label", "CROSS THE GLASS!"),
        kit.text_of("Sub", "one pane of each pair holds"), placed(1250)] + sized(84, 50))
    watch = kit.use("Hint", "HintWatch", "hintWatch", [kit.text_of("Label", "WATCH THE GLASS!"),
        kit.text_of("Sub", "remember the panes that glow"), placed(330)] + sized(84, 50))
    # The arrow picture points right.
    arrow = lambda name, x, turn: {"name": name, "euler": [0, 0, turn], "components": [
        rt((0.5, 0), (0.5, 0), (x, 300), (130, 130)), img("arrow", WHITE)]}
    choose = kit.use("Hint", "HintChoose", "hintChoose", [kit.text_of("Label", "TAP LEFT OR RIGHT"),
        kit.text_of("Sub", "jump onto the pane that holds"), placed(330)] + sized(84, 50))
    choose["children"] = [arrow("ArrowLeft", -420, 180), arrow("ArrowRight", 420, 0)]
    hint_button = node("HintButton", [rt((1, 1), (1, 1), (-200, -330), (340, 140)), group(0, False)], [
        button("Button", "btnHint", stretch(), YELLOW, "HINT", [call("#level", "GlassBridge", "WatchAdsHint")],
               DARK, 56, icon="video")], id_="btnHintGroup")
    return node("HUD", canvas(1) + [{"type": "UIGlassBridge", "tut": ["#hintStart", "#hintWatch", "#hintChoose"],
        "theGame": "#level", "touchPad": "#glassPad", "eConfetti": "#hudConfetti", "canvasScalers": ["#hud"],
        "canvas": "#hud", "canvasBtnHint": "#btnHintGroup", "canvasRevive": "#revive"}], [
        node("TouchPad", [stretch(), img("white", [0, 0, 0, 0], True)], id_="glassPad"),
        start, watch, choose, hint_button, kit.revive("revive")], id_="hud")

def level(n, name, sky, accent, tune):
    size, start, most, crowd = tune["pairSize"], tune["start"], tune["max"], tune["crowd"]
    length = FIRST_PAIR_Z + size * (most - 1)  # the longest bridge's last pair
    offset = 4.5
    pair = {"prefab": "Props/GlassPair", "name": "GlassPairTemplate", "id": "pairTemplate", "active": False,
            "overrides": [{"path": "Steel", "component": "BridgeSteelModel", "fields": {"length": size}}]}
    # The far deck rides on the landing spot, wherever the season's bridge ends.
    destination = {"name": "Destination", "id": "destination", "position": [0, 0, length + offset], "children": [
        deck("EndDeck", 0, 6, accent), box("EndLine", (0, 0.01, -2.4), (7, 0.02, 0.5), "FinishLine"),
        box("EndPostL", (-3.2, 1.5, 2.5), (0.3, 1.5, 0.3), "White", mesh="Cylinder"),
        box("EndPostR", (3.2, 1.5, 2.5), (0.3, 1.5, 0.3), "White", mesh="Cylinder"),
        box("EndBanner", (0, 2.8, 2.5), (6.4, 0.6, 0.1), "Yellow")] + pillars("EndPillar", 0)}
    bridge = {"name": "Bridge", "id": "bridge", "position": [0, 0, FIRST_PAIR_Z], "children": [destination]}
    props = scenery(length + offset, accent) + [
        deck("StartDeck", -4, 10, "Teal"), box("StartLine", (0, 0.01, 0.6), (7, 0.02, 0.4), "White"), bridge]
    # A ring at the player's feet tells them apart from the contestants in the same tracksuit.
    player = {"prefab": "Characters/Player", "name": "Player", "id": "player", "position": [0, 0, -0.2],
              "overrides": [{"component": "HyperCharacter", "fields": {"indicator": "#playerRing", "MoveMode": 0}}],
              "children": [box("Ring", (0, 0.02, 0), (1.1, 0.01, 1.1), "Yellow", mesh="Cylinder", id_="playerRing")]}
    props.append(player)
    ai = []
    for k in range(crowd):
        x = ((k % 4) - 1.5) * 1.3 + (0.3 if (k // 4) % 2 else 0)
        z = -1.6 - (k // 4) * 1.3
        props.append({"prefab": "Characters/Contestant", "name": "Contestant%d" % k, "id": "ai%d" % k,
                      "position": [round(x, 2), 0, round(z, 2)],
                      "overrides": [{"component": "HyperCharacter", "fields": {"MoveMode": 0}}]})
        ai.append("#ai%d" % k)
    props.append({"name": "Confetti", "id": "confetti", "position": [0, 3, length + offset], "active": False,
                  "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]})
    # Tied to the landing spot, so the HUD's burst goes off where the player lands.
    destination["children"].append({"name": "HudConfetti", "id": "hudConfetti", "position": [0, 4, 3], "active": False,
        "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]})
    cam_init, cam_start, cam_over = tune["cameras"]
    return {"name": "Level_%d" % n, "id": "level", "components": [{"type": "GlassBridge", "IsNewSeason": False,
        "GameType": 1, "skybox": sky, "LevelName": name, "GameTitle": name, "GameField": "#field", "eConfetti": "#confetti",
        "maxBridgeLength": most, "destination": "#destination", "destinationOffset": offset, "bridge": "#bridge",
        "camInit": "#camInit", "camStart": "#camStart", "camOver": "#camOver", "glassPairTemplate": "#pairTemplate",
        "glassPairSize": size, "playerCharacter": "#player", "aiCharacters": ai, "ui": "#hud",
        "sfxStep": "glass_step", "sfxBreak": "glass_break", "startBridgeLength": start}],
        "children": [{"name": "GameField", "id": "field", "children": props}, pair,
                     {"name": "CamInit", "id": "camInit", "position": cam_init[0], "euler": cam_init[1]},
                     {"name": "CamStart", "id": "camStart", "position": cam_start[0], "euler": cam_start[1]},
                     {"name": "CamOver", "id": "camOver", "position": cam_over[0], "euler": cam_over[1]},
                     glass_hud()]}

# (title, sky, accent, tuning). A bridge is startBridgeLength pairs, one more for
# every four contestants, and from season 2 on (season - 1) / 2 + 1 more, up to "max": the first
# template reaches its cap of 10 in season 6 with a crowd crossing beside the player; the second
# has the bridge to the player alone, longer and wider spaced, up to 12 pairs from season 10, and
# its glow ends with every safe pane lit at once.
TUNING = []
TUNING.append(("Glass Steps", "sky_dusk", "Pink", {"pairSize": 3.0, "start": 4, "max": 10, "crowd": 8,
    "cameras": (([9, 13, -8], [40, -28, 0]), ([0, 9.5, -9.5], [33, 0, 0]), ([0, 12, 0], [48, 0, 0]))}))
TUNING.append(("Sky Walk", "sky_noon", "Teal", {"pairSize": 3.4, "start": 6, "max": 12, "crowd": 0,
    "cameras": (([-9, 14, -8], [40, 28, 0]), ([0, 11, -10], [36, 0, 0]), ([0, 13, 0], [50, 0, 0]))}))

def templates(first):
    """The templates numbered from `first` on."""
    return [level(first + k, *t) for k, t in enumerate(TUNING)]
