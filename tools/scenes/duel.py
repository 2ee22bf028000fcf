# The paper-tile duel both skill kinds play (ddakji, and rock, paper, scissors with sign cards):
# the field, the two pieces, the aiming marker and its stops, the seven camera views, the two
# characters and the display. A kind's module gives its look and tuning; this one lays it out.
from house import *
import kit

# The player stands towards -z facing +z, Red towards +z facing -z, the target piece between
# them at the origin. Each lunges 2.5 m for the slap, so they stand 3.3 m apart and the blow lands
# at arm's length. The marker hovers AIM_Y above the ground, carrying the player's piece; its ring
# lies on the ground under it, and a throw flies at the ring's centre.
APART = 3.3
AIM_Y = 0.75
SUIT = 12  # the Suit skin (content/character_model.h)
# The piece's trigger box reaches this far past its edge and this high above it: a piece coming
# down inside it has struck the other. A throw falls some 20 cm a physics step, so a lower box
# catches it only once it lies flat on the other piece and holds that one down under it.
HIT_MARGIN = 0.02
HIT_HIGH = 0.3

def piece(ident, side, look, tune, z):
    """A thrown piece: the model, its solid box, its body and its trigger box."""
    w, t = tune["piece"], tune["thickness"]
    hb = w + 2 * HIT_MARGIN
    model = {"type": "DuelPieceModel", "size": [w, t, w], "style": look["style"], "side": side, "sign": look["signs"][side]}
    return {"name": "Piece%d" % side, "id": ident, "tag": "DDakjiPaper", "position": [0, t / 2, z], "components": [
        model,
        {"type": "BoxCollider", "size": [w, t, w], "material": {"friction": tune["friction"], "bounciness": 0.05}},
        {"type": "Rigidbody", "mass": tune["mass"], "angularDrag": 0.05, "maxAngularVelocity": tune["spin"],
         "isKinematic": side == 0},
        {"type": "DDakjiPaper", "Rigid": "#" + ident, "HitBox": "#%sHit" % ident, "eDust": "#dust"}],
        "children": [{"name": "HitBox", "id": ident + "Hit", "tag": "DDakjiPaper", "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, (HIT_HIGH - t / 2 - HIT_MARGIN) / 2, 0],
             "size": [hb, HIT_HIGH + t / 2 + HIT_MARGIN, hb]}]}]}

def characters(look):
    blow = {"component": "HyperCharacter", "fields": {"sfxHit": "duel_slap"}}
    red = look["red"]
    player = {"prefab": "Characters/Player", "name": "Player", "id": "player", "position": [0, 0, -APART / 2], "overrides": [blow]}
    challenger = {"prefab": "Characters/Contestant", "name": "Red", "id": "challenger", "position": [0, 0, APART / 2],
                  "euler": [0, 180, 0], "overrides": [
        {"component": "CharacterModel", "fields": {"skin": red["skin"], "headset": red["headset"], "number": -1}},
        {"component": "HyperCharacter", "fields": {"sfxHit": "duel_slap", "randomNumber": False,
                                                    "presetSkins": [red["skin"]], "presetHeadsets": [red["headset"]]}}]}
    return [player, challenger]

def stops(points):
    """The marker's stops at its height, and a faint dot on the ground under each."""
    marks, dots = [], []
    for k, (x, z) in enumerate(points):
        marks.append({"name": "Stop%d" % k, "id": "stop%d" % k, "position": [x, AIM_Y, z]})
        dots.append(box("StopDot%d" % k, (x, 0.006, z), (0.12, 0.006, 0.12), "White", mesh="Cylinder"))
    return marks, dots

def score_row(name, color, icon, y, goal, ids):
    slots = []
    for k in range(goal):
        slots.append(node("Slot%d" % k, [rt((0, 0.5), (0, 0.5), (250 + 104 * k, 0), (92, 92)), img("rounded", [0.16, 0.12, 0.22, 0.55])], [
            node("Point", [rt(size=(70, 70)), img("rounded", icon)], [
                node("Fold", [rt(size=(40, 40)), img("white", [1, 1, 1, 0.8]), ], [])], id_=ids[k])]))
    return node(name, [rt((0.5, 1), (0.5, 1), (0, y), (270 + 104 * goal, 112)), img("pill", [0.16, 0.12, 0.22, 0.45])], [
        node("Tag", [rt((0, 0.5), (0, 0.5), (100, 0), (180, 84)), img("pill", color)], [
            node("Text", [stretch(), txt(name.upper(), 52, WHITE, outline=0)])])] + slots)

def slap_meter():
    """A half dial, red at the sides, yellow between, green at the top, with its needle."""
    fan = []
    for k in range(19):
        a = -90 + 10 * k
        col = GREEN if abs(a) <= 15 else (YELLOW if abs(a) <= 45 else RED)
        fan.append({"name": "Tick%d" % k, "euler": [0, 0, a], "components": [
            rt((0.5, 0), (0.5, 0), (0, 0), (34, 300), (0.5, 0)), img("pill", col)]})
    dial = node("Dial", [rt((0.5, 0), (0.5, 0), (0, 40), (680, 340), (0.5, 0)), {"type": "Mask"}, img("circle", [0.16, 0.12, 0.22, 0.9])], [
        node("Face", [rt((0.5, 0), (0.5, 0), (0, -340), (680, 680)), img("circle", [0.16, 0.12, 0.22, 0.9])]),
        node("Fan", [rt((0.5, 0), (0.5, 0), (0, 0), (10, 10))], fan),
        node("Hub", [rt((0.5, 0), (0.5, 0), (0, 0), (200, 200)), img("circle", DARK)])])
    needle = {"name": "Needle", "id": "needle", "components": [rt((0.5, 0), (0.5, 0), (0, 40), (30, 330), (0.5, 0)), img("pill", WHITE)],
              "children": [node("Tip", [rt((0.5, 1), (0.5, 1), (0, -20), (22, 60)), img("pill", DARK)])]}
    return node("SlapMeter", [rt((0.5, 0), (0.5, 0), (0, 620), (760, 520))], [
        label("Title", "SLAP AT THE TOP!", rt((0.5, 1), (0.5, 1), (0, 30), (1000, 120)), 84, YELLOW, outline=8),
        dial, needle,
        node("Pin", [rt((0.5, 0), (0.5, 0), (0, 40), (70, 70)), img("circle", YELLOW)])], id_="slapMeterPanel")

def hud(ui_type, controller, goal, look):
    placed = lambda y: {"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, y]}}
    start = kit.use("Hint", "HintStart", "hintStart", [kit.text_of("Label", look["startHint"]), kit.text_of("Sub", look["startSub"]),
        placed(1180), {"path": "Sub", "component": "Text", "fields": {"fontSize": 50}}])
    aim = kit.use("Hint", "HintAim", "hintAim", [kit.text_of("Label", "TAP TO THROW!"), kit.text_of("Sub", "when the ring is on the tile"),
        placed(300), {"path": "Label", "component": "Text", "fields": {"fontSize": 88}}])
    choose = kit.use("Hint", "HintReward", "hintReward", [kit.text_of("Label", "PICK YOUR PRIZE"), kit.text_of("Sub", ""), placed(900),
        {"path": "Label", "component": "Text", "fields": {"fontSize": 92}}])
    ids_player = ["pointYou%d" % k for k in range(goal)]
    ids_red = ["pointRed%d" % k for k in range(goal)]
    rows = node("Score", [rt((0, 0), (1, 1), (0, 0), (0, 0))], id_="score", children=[
        score_row("You", TEAL, [0.18, 0.7, 0.63, 1], -150, goal, ids_player),
        score_row("Red", PINK, [0.96, 0.35, 0.55, 1], -275, goal, ids_red)])
    announce = [node("AnnounceYou", [rt((0.5, 0.3), (0.5, 0.3), (0, 0), (1000, 200)), txt("", 130, YELLOW, outline=9)], id_="txtYou"),
                node("AnnounceRed", [rt((0.5, 0.66), (0.5, 0.66), (0, 0), (1000, 200)), txt("", 130, PINK, outline=9)], id_="txtRed")]
    choice = lambda arg: [call("#level", "PaperDuel", "ChoosePunishOption", arg)]
    buttons = node("Rewards", [stretch(), group(0, False)], [
        button("CashButton", "btnCash", rt((0.5, 0), (0.5, 0), (-245, 620), (450, 200)), YELLOW, "CASH", choice(0), DARK, 84, icon="coin", iconColor=WHITE),
        button("SlapButton", "btnSlap", rt((0.5, 0), (0.5, 0), (245, 620), (450, 200)), PINK, "SLAP!", choice(1), WHITE, 84, icon="star")],
        id_="rewards")
    return node("HUD", canvas(1) + [{"type": ui_type, "slapMeter": "#needle", "tut": ["#hintAim", "#hintReward", None, "#hintStart"],
        "canvasButtons": "#rewards", "canvasScalers": ["#hud"], "playerWinPapers": ["#" + i for i in ids_player],
        "challengerWinPapers": ["#" + i for i in ids_red], "canvas": "#hud", "theGame": "#level",
        "txtPlayers": ["#txtYou", "#txtRed"], "panel": "#duelPanel", "score": "#score"}], [
        node("Panel", [stretch(), img("white", [0, 0, 0, 0], True)], id_="duelPanel"),
        rows, start, aim, choose] + announce + [slap_meter(), buttons], id_="hud")

# The seven views: (position, euler). The player's view stands behind and above the player so the
# whole ring of stops shows under the score; the others frame the throws and the ending.
CAMERAS = {
    "camInit": ((3.2, 3.6, -5.2), (28, -28, 0)),
    "camStart": ((1.5, 3.9, -3.1), (50, -25, 0)),
    "camBashingPlayer": ((1.3, 1.9, -3.2), (24, -18, 0)),
    "camBashingChallenger": ((-2.6, 2.2, -1.6), (26, 50, 0)),
    "camWin": ((0.9, 1.6, -0.1), (12, 200, 0)),
    "camPunish": ((4.2, 2.1, 0), (14, -90, 0)),
    "camSlap": ((1.4, 1.9, -3.4), (14, -14, 0)),
}

def level(n, kind, game_type, ui_type, name, sky, look, tune, scenery):
    points = tune["stops"]
    marks, dots = stops(points)
    a, b = piece("paper0", 0, look, tune, -0.3), piece("paper1", 1, look, tune, 0)
    aim = {"name": "MoveAim", "id": "moveAim", "position": [0, AIM_Y, 0], "components": [
        {"type": "DuelAimModel", "radius": tune["piece"] * 0.85, "drop": AIM_Y}],
        "children": [{"name": "AimCentre", "id": "aimCentre", "position": [0, -AIM_Y + tune["thickness"] / 2, tune["lead"]]}]}
    duel = {"name": "Duel", "id": "duel", "children": [
        {"name": "PaperOnGround", "id": "paperOnGround", "position": [0, tune["thickness"] / 2, 0]}, aim, a, b] + marks}
    templates = node("Templates", [], [
        {"name": "Dust", "id": "dust", "active": False, "components": [
            {"type": "ParticleSystem", "preset": "dust", "loop": False},
            {"type": "ParticleRecycler", "e": "#dust", "duration": 1.2}]}])
    effects = [
        {"name": "Confetti", "id": "confetti", "position": [0, 1.5, 0], "active": False,
         "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]},
        {"name": "Cash", "id": "cash", "position": [0, 2.2, -APART / 2 + 0.4], "active": False,
         "components": [{"type": "ParticleSystem", "preset": "cash", "loop": False}]},
        {"name": "Victory", "id": "victory", "position": [0, 2.5, -APART / 2], "active": False,
         "components": [{"type": "ParticleSystem", "preset": "confetti", "loop": False}]}]
    props = scenery + dots + characters(look) + [duel] + effects
    cams = [{"name": k[0].upper() + k[1:], "id": k, "position": list(p), "euler": list(e)} for k, (p, e) in CAMERAS.items()]
    ctrl = {"type": kind, "IsNewSeason": False, "GameType": game_type, "skybox": sky, "LevelName": name, "GameTitle": name,
            "GameField": "#field", "eConfetti": "#confetti"}
    ctrl.update({k: "#" + k for k in CAMERAS})
    ctrl.update({"papers": ["#paper0", "#paper1"], "moveAim": "#moveAim", "aimCentre": "#aimCentre", "paperOnGround": "#paperOnGround",
                 "movePoints": ["#stop%d" % k for k in range(len(points))], "challenger": "#challenger", "player": "#player",
                 "ui": "#hud", "aimMoveSpeedRange": {"Min": tune["speed"][0], "Max": tune["speed"][1]}, "eCash": "#cash",
                 "eVictory": "#victory", "sfxPaperHit": "duel_paper_hit", "sfxBgm": look["music"], "winGoal": tune["winGoal"],
                 "aimSpeedPerSeason": tune["perSeason"], "aimSpeedSeasonMax": tune["paceMax"]})
    return {"name": "Level_%d" % n, "id": "level", "components": [ctrl],
            "children": [{"name": "GameField", "id": "field", "children": props}] + cams + [templates,
                         hud(ui_type, kind, tune["winGoal"], look)]}
