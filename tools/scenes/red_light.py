# Red light, green light: the level templates of the course kind, one per tuning below.
from house import *
import kit
import doll_course
from doll_course import crate

# Red light, green light on the doll's course: crates tagged "Obstacle" block her sight; extra rows
# come with the seasons. The middle lane stays clear, so a finger held still never runs the player
# into a crate.
def red_light_hud(n):
    # The signs and the bar come from the light cycle's template: they are named by path.
    lights="Level_%d/HUD/Lights/"%n
    return node("HUD",canvas(1)+[{"type":"UIRedLight","progress":lights+"LightBar","greenLight":lights+"Go","redLight":lights+"Stop",
        "tut":["#hintHold"],"animClockBlinkin":"#txtClock","canvasScalers":["#hud"],"canvas":"#hud","canvasRevive":"#revive",
        "txtClock":"#txtClock","game":"#level","touchPad":"#touchPad"}],[
        kit.touch_pad("touchPad"),
        kit.lights(),
        kit.clock("txtClock"),
        kit.hint("HintHold","hintHold","HOLD TO RUN","let go when she turns!"),
        kit.revive("revive")],id_="hud")
def field(n, name, sky, accent, tune):
    props,crowd,guards=doll_course.field(tune,accent,[crate("Crate%d"%k,x,z,m) for k,(x,z,m) in enumerate(tune["crates"])])
    rows=[node("SeasonRow%d"%k,[],[crate("Crate",x,z,m) for (x,z,m) in row],id_="seasonRow%d"%k,active=False) for k,row in enumerate(tune["rows"])]
    templates=node("Templates",[],doll_course.shots()+rows)
    t={"name":"Level_%d"%n,"id":"level","components":[{"type":"RedLightGreenLight","IsNewSeason":False,"GameType":0,
        "skybox":sky,"LevelName":name,"GameTitle":name,"GameField":"#field","eConfetti":"#confetti",
        "additionalLevelObjects":["#seasonRow%d"%k for k in range(len(rows))],
        "duration":tune["duration"],"camInitPlaceholder":"#camInit","camStartPlaceholder":"#camStart",
        "listAICharacters":crowd,"listGuards":guards,"playerCharacter":"#player","redLight":"#hud","doll":"#doll",
        "redTimeRange":tune["red"],"greenTimeRange":tune["green"],"sfxCountingGreen":"count_green","sfxCountingRed":"count_red"}],
       "children":[{"name":"GameField","id":"field","children":props}]+doll_course.cameras()+[templates, red_light_hud(n)]}
    return t
# (title, sky, accent, tuning)
# The clock is max(30, duration - 5 x season + 5) seconds, and 30 s for good once it gets there. A
# 44 m field is some 15 s of running; with its stops a good player needs 22-25 s at 30 s (red
# lights are short by then) and 27-29 s in the first seasons, whose red lights are long. The
# first level gives 60 s, room for a beginner who stops at every light well before the turn
# (45-55 s), and reaches 30 s in season 6; the other two start at 47 and 45 s and reach it in
# season 4, so the clock presses from the first season on.
TUNING=[]
TUNING.append(("Playground Dash","sky_day","Teal",{"finish":44,"duration":55,"crowd":20,"turn":{"min":0.7,"max":1.0},
      "red":{"min":2,"max":3.5},"green":{"min":3,"max":5},
      "crates":[(-5,20,"Teal"),(5,29,"Blue"),(-2,37,"Yellow")],
      "rows":[[(-7,25,"Pink"),(0,25,"Orange"),(7,25,"Pink")],[(-4,39,"Blue"),(4,39,"Blue")]]}))
TUNING.append(("Recess Bell","sky_noon","Blue",{"finish":44,"duration":42,"crowd":25,"turn":{"min":0.6,"max":0.9},
      "red":{"min":2,"max":3.5},"green":{"min":2.5,"max":4.5},
      "crates":[(-6,12,"Teal"),(3,18,"Yellow"),(-2,26,"Pink"),(7,31,"Blue"),(-7,37,"Orange")],
      "rows":[[(-3,21,"Teal"),(5,21,"Teal")],[(2,34,"Yellow"),(-9,15,"Yellow"),(9,39,"Yellow")]]}))
TUNING.append(("New Season","sky_dusk","Pink",{"finish":44,"duration":45,"crowd":30,"turn":{"min":0.5,"max":0.8},
      "red":{"min":2.5,"max":4},"green":{"min":3,"max":5},
      "crates":[(-7,10,"Blue"),(2,15,"Teal"),(7,20,"Yellow"),(-4,27,"Pink"),(4,33,"Orange"),(-2,39,"Blue")],
      "rows":[[(-8,24,"Teal"),(8,29,"Teal")],[(-2,19,"Pink"),(6,36,"Pink"),(-6,41,"Pink")]]}))

def templates(first):
    """The templates numbered from `first` on."""
    return [field(first+k,*t) for k,t in enumerate(TUNING)]
